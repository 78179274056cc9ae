/*
 * Holds the test program's main function and the helpers its tests share. main starts a private
 * CUPS server below a new temporary folder, points the client library at it through the
 * environment, runs the tests and takes everything down again. The helpers find the server's files
 * through g_root, which main sets before the tests run. Shell commands first read env.sh from that
 * root, so they reach the same server.
 */
#include "private_cups.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumbra::testing {

namespace {

std::string g_root;

std::string toolsFolder()
{
    return std::string(LUMBRA_SOURCE_DIR) + "/../shared/tools/cups";
}

std::string quoted(const std::string& text)
{
    // A single quote cannot be escaped inside single quotes, so each one closes the text, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

} // namespace

std::string WriteSmallPdf(const std::string& path)
{
    const std::string content = "BT /F1 24 Tf 72 720 Td (Lumbra) Tj ET";
    // An object's number is its place here plus 1, and references such as 2 0 R rely on it, so the
    // order must stay.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R "
        ">>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::ostringstream pdf;
    pdf << "%PDF-1.4\n";
    std::vector<std::streamoff> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is written, as the table needs the offset of its first byte; the
        // 9 bytes of the header line put object 1 at offset 9.
        offsets.push_back(pdf.tellp());
        pdf << i + 1 << " 0 obj\n" << objects[i] << "\nendobj\n";
    }
    const std::streamoff xref = pdf.tellp();
    // Entry 0 heads the list of free objects, so five objects make a table of 6.
    pdf << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
    for (std::streamoff offset : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, which is why a space stands before the newline.
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
        pdf << line;
    }
    pdf << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << pdf.str();
    return pdf.str();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

print::JobState WaitForJobEnd(const std::string& queue, int job)
{
    print::JobState state = print::JobState::Unknown;
    // Up to 100 tries, 100 ms apart, wait about ten seconds. A job that has not ended yields its
    // last state, which the caller's check then reports.
    for (int i = 0; i < 100; ++i) {
        state = print::cupsJobState(queue, job);
        if (state == print::JobState::Completed || state == print::JobState::Cancelled ||
            state == print::JobState::Aborted)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return state;
}

const std::string& PrivateCupsRoot()
{
    return g_root;
}

int RunWithCups(const std::string& command)
{
    // Quoted twice: the path for bash, then the whole line for the shell that system starts. The
    // command goes in as it is, so it may hold pipes and redirections.
    const std::string line = ". " + quoted(g_root + "/env.sh") + " && " + command;
    const int status = std::system(("bash -c " + quoted(line)).c_str());
    // A shell that did not exit normally gives -1, which differs from every exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string OutputWithCups(const std::string& command)
{
    const std::string line = ". " + quoted(g_root + "/env.sh") + " && " + command;
    std::string output;
    if (FILE* pipe = popen(("bash -c " + quoted(line)).c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
            output.append(buffer.data(), got);
        pclose(pipe);
    }
    return output;
}

int LastJobNumber()
{
    // The pattern cuts up to the last hyphen, so CupsPDF-12 leaves 12, and the numeric sort puts
    // 10 after 9. With no jobs the text is empty and the result 0.
    const std::string text =
        OutputWithCups("lpstat -W all -o | awk '{sub(/.*-/,\"\",$1); print $1}' | sort -n | tail -1");
    return std::atoi(text.c_str());
}

std::string SpooledDocument(int job)
{
    char name[32];
    // Job 12 gives /spool/d00012-001 below the root.
    std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
    return g_root + name;
}

} // namespace lumbra::testing

// Without root (the set-up writes into /etc/cups and runs cupsd as lp) or
// without the tools the program reports a skip, never a pass.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The window tests need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string tools = lumbra::testing::toolsFolder();
    if (geteuid() != 0) {
        std::cout << "SKIP: the private CUPS needs root\n";
        return 77;
    }
    if (!std::filesystem::exists(tools + "/cups-test-setup.sh")) {
        std::cout << "SKIP: " << tools << " is missing\n";
        const char* ci = std::getenv("CI");
        // On a CI run the absent script counts as a failure, so it cannot go unnoticed as a skip.
        return ci != nullptr && std::string(ci) == "true" ? 1 : 77;
    }
    char folder[] = "/tmp/lumbra-cups-XXXXXX";
    // mkdtemp replaces the X letters in place, so folder holds the real name from here on.
    if (mkdtemp(folder) == nullptr)
        return 1;
    chmod(folder, 0711); // the server's filters run as lp and read the spool below it
    lumbra::testing::g_root = std::string(folder) + "/root";
    const std::string root = lumbra::testing::quoted(lumbra::testing::g_root);
    if (std::system(("bash " + lumbra::testing::quoted(tools + "/cups-test-setup.sh") + " " + root + " >" + folder +
                     "/setup.log 2>&1")
                        .c_str()) != 0) {
        // The folder is kept on this path so that the log can still be read.
        std::cout << "the private CUPS did not start; see " << folder << "/setup.log\n";
        return 1;
    }
    // Replaces values already set, and does so before the tests make their first connection.
    setenv("CUPS_SERVER", (lumbra::testing::g_root + "/run/cups.sock").c_str(), 1);
    setenv("CUPS_SERVERROOT", (lumbra::testing::g_root + "/etc").c_str(), 1);
    const int result = RUN_ALL_TESTS();
    std::system(("bash " + lumbra::testing::quoted(tools + "/cups-test-teardown.sh") + " " + root).c_str());
    // The server may still be writing its state as it ends.
    std::error_code error;
    // Each round tries the removal and then looks whether the folder is still there, for about two
    // seconds at most. The error argument keeps a failed removal from throwing, and the test
    // result is returned either way.
    for (int attempt = 0; attempt < 20 && (std::filesystem::remove_all(folder, error), std::filesystem::exists(folder));
         ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return result;
}
