#include "engine/text_check.h"

#include "engine/project_members.h"
#include "engine/text_mode.h"
#include "platform/safe_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace lumbra::engine {
namespace {

constexpr int CheckFoundChanges = 1;
constexpr int CheckFailed = 2;
constexpr int InPlaceFailed = 1;

// The re-indented text of one source file and the bytes it was made from;
// nothing when the file could not be read whole (the reason is on err).
struct Reindented {
    std::string original;
    std::string text;
};

// True when a and b hold the same text once blanks, tabs and line ends are
// left out: re-indenting moves only those, so anything else means the reading
// lost or changed part of the file, and it must not be written back.
bool sameWithoutBlanks(const std::string& a, const std::string& b)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        while (i < a.size() && blank(a[i]))
            ++i;
        while (j < b.size() && blank(b[j]))
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a[i++] != b[j++])
            return false;
    }
}

// Where bytes stop being text: the first NUL byte, or the first control
// byte that text does not hold (tab, line ends and form feed it does, and the
// Ctrl+Z that old editors put at the end of a file); npos for text. Code
// page 932 and Windows-1252 use every byte from 0x80 up, so those count as text.
size_t firstBinaryByte(std::string_view bytes)
{
    for (size_t at = 0; at < bytes.size(); ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c >= 0x20 && c != 0x7f)
            continue;
        if (c == '\t' || c == '\n' || c == '\r' || c == '\f')
            continue;
        if (c == 0x1a && bytes.find_first_not_of('\x1a', at) == std::string_view::npos)
            continue;
        return at;
    }
    return std::string_view::npos;
}

std::optional<Reindented> reindentWhole(const std::string& path, const std::string& dialectChoice, std::ostream& err,
                                        bool laterProject)
{
    std::optional<SourceFile> file = OpenTextSource(path, err);
    if (!file)
        return std::nullopt;
    // The whole file decides, before anything is read as lines or written:
    // binary data past the first line is as much binary as on it.
    try {
        file->readToEnd();
    } catch (const SourceFileError& e) {
        err << "lmbr: " << path << ": " << e.text << ": " << e.reason << '\n';
        return std::nullopt;
    }
    if (const size_t at = firstBinaryByte(file->bytes()); at != std::string_view::npos) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(file->bytes()[at]));
        err << "lmbr: " << path << ": binary data (byte " << byte << " at offset " << at << "), left as it is\n";
        return std::nullopt;
    }
    // A binary file is refused even in a forced dialect: its bytes are not lines to re-indent.
    std::string dialect = TextDialect(*file, "", laterProject);
    if (!dialect.empty() && !dialectChoice.empty())
        dialect = dialectChoice;
    if (dialect.empty()) {
        err << "lmbr: " << path << ": not processed\n";
        return std::nullopt;
    }
    SourceStore store;
    std::ostringstream out;
    if (!ReindentSource(*file, dialect, store, out)) {
        err << "lmbr: " << path << ": not read to its end, left as it is\n";
        return std::nullopt;
    }
    Reindented result{file->bytes(), std::move(out).str()};
    if (!sameWithoutBlanks(result.original, result.text)) {
        err << "lmbr: " << path << ": re-indenting would change more than blanks, left as it is\n";
        return std::nullopt;
    }
    return result;
}

void checkSource(const std::string& path, const std::string& dialectChoice, TextCheckMode mode, TextCheckTally& tally,
                 std::ostream& err, bool laterProject = false)
{
    if (mode == TextCheckMode::InPlace && (path == "-" || path == "/dev/stdin")) {
        err << "lmbr: " << path << ": standard input cannot be rewritten in place\n";
        tally.Failed = true;
        return;
    }
    const std::optional<Reindented> result = reindentWhole(path, dialectChoice, err, laterProject);
    if (!result) {
        tally.Failed = true;
        return;
    }
    if (result->text == result->original)
        return;
    if (mode == TextCheckMode::Check) {
        err << "lmbr: " << path << ": would be re-indented\n";
        tally.Changed = true;
    } else if (std::string problem; platform::replaceFileAtomically(path, result->text, &problem)) {
        tally.Changed = true;
    } else {
        err << "lmbr: " << path << ": not rewritten: " << problem << '\n';
        tally.Failed = true;
    }
}

void checkFile(const std::string& path, const std::string& dialectChoice, TextCheckMode mode, TextCheckTally& tally,
               std::ostream& err)
{
    if (!IsProjectFileName(path)) {
        checkSource(path, dialectChoice, mode, tally, err);
        return;
    }
    std::vector<std::string> members;
    try {
        members = ProjectMemberFiles(path);
    } catch (const SourceFileError& e) {
        err << "lmbr: " << path << ": " << e.text << ": " << e.reason << '\n';
        tally.Failed = true;
        return;
    }
    const bool later = IsLaterLanguageProject(path);
    for (const std::string& member : members) {
        std::error_code ec;
        if (!std::filesystem::exists(member, ec)) {
            err << "lmbr: " << path << ": member file not found: " << member << '\n';
            tally.Failed = true;
            continue;
        }
        if (IsProjectFileName(member) || std::filesystem::equivalent(member, path, ec)) {
            err << "lmbr: " << path << ": member " << member << " is a project file, left as it is\n";
            continue;
        }
        checkSource(member, dialectChoice, mode, tally, err, later);
    }
}

} // namespace

void CheckReindented(const std::string& path, const std::string& dialectChoice, TextCheckMode mode,
                     TextCheckTally& tally, std::ostream& err)
{
    const bool finished = GuardTextFile(path, err, [&] {
        checkFile(path, dialectChoice, mode, tally, err);
        return true;
    });
    if (!finished)
        tally.Failed = true; // stopped by an internal or platform error, reported on err
}

int TextCheckStatus(TextCheckMode mode, const TextCheckTally& tally)
{
    if (mode == TextCheckMode::InPlace)
        return tally.Failed ? InPlaceFailed : 0;
    if (tally.Failed)
        return CheckFailed;
    return tally.Changed ? CheckFoundChanges : 0;
}

} // namespace lumbra::engine
