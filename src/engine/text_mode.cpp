#include "engine/text_mode.h"

#include "engine/basiclan.h"
#include "engine/project_members.h"
#include "platform/services.h"
#include "support/status.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace lumbra::engine {
namespace {

using support::Reason;
using support::Status;

constexpr int IndentAmount = 4;  // blanks per level, the printer's default
constexpr const char* DefaultDialect = "3";
constexpr int ExitReadError = 1;
constexpr int ExitUsage = 2;

const char* const HelpText =
    "Usage: lmbr [FILE...]\n"
    "       lmbr [--pdf=DIR] [--codepage=N] FILE...\n"
    "       lmbr --text [--dialect=3|4] FILE...\n"
    "       lmbr --help | --version\n"
    "\n"
    "Lumbra for Visual Basic shows and prints Visual Basic 3 and 4 source (code\n"
    "modules .BAS, forms saved as text .FRM, project files .MAK) with the\n"
    "indentation of every line recomputed from the block structure.\n"
    "\n"
    "  (no arguments)      the interactive program\n"
    "  FILE...             print the files and end; a project prints all its files\n"
    "  --pdf=DIR FILE...   the same, to PDF files in DIR\n"
    "  --codepage=N        with FILE or --pdf: the sources' code page for this run\n"
    "                      (1252 by default, 932 for Shift-JIS; the setting\n"
    "                      [Display] CodePage keeps the choice of Options / Code Page)\n"
    "  --text FILE...      write each file re-indented to standard output, one\n"
    "                      after the other; for a project file (.MAK, .VBP) its\n"
    "                      code and form files in turn\n"
    "  --dialect=3|4       with --text: read the files as Visual Basic 3 or 4\n"
    "                      (default: as the file's first line says, else 3)\n"
    "  --help              this text\n"
    "  --version           the program's version\n"
    "\n"
    "--text writes every line with 4 blanks for each indentation level followed\n"
    "by the line's own text, unchanged; continued lines end in \" _\". Lines end\n"
    "as the file's first line does. A file that cannot be read is reported on\n"
    "standard error and the exit status is 1; a wrong command line gives 2.\n";

const char* const VersionText = "lmbr (Lumbra for Visual Basic) 2.1\n";

// Message boxes of a run without a window: the text goes to err and the box
// takes the answer that does not wait or repeat (Cancel rather than Retry).
class StreamMessages : public platform::MessageService {
public:
    explicit StreamMessages(std::ostream& err) : m_err(err) {}

    platform::MessageAnswer show(const platform::MessageRequest& request) override
    {
        std::string text = request.text;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
            text.erase(at, 1);
        m_err << "lmbr: " << text << '\n';
        switch (request.buttons) {
        case platform::MessageButtons::RetryCancel:
        case platform::MessageButtons::OkCancel:
            return platform::MessageAnswer::Cancel;
        case platform::MessageButtons::YesNo:
        case platform::MessageButtons::YesNoCancel:
            return platform::MessageAnswer::No;
        case platform::MessageButtons::Ok:
            break;
        }
        return platform::MessageAnswer::Ok;
    }

private:
    std::ostream& m_err;
};

// Installs a message service for the run and puts the previous one back.
class ScopedMessages {
public:
    explicit ScopedMessages(platform::MessageService* service) : m_previous(platform::services().messages)
    {
        platform::services().messages = service;
    }
    ~ScopedMessages() { platform::services().messages = m_previous; }
    ScopedMessages(const ScopedMessages&) = delete;
    ScopedMessages& operator=(const ScopedMessages&) = delete;

private:
    platform::MessageService* m_previous;
};

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return text;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::ostream& err)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        err << "lmbr: " << path << ": is a directory\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "lmbr: " << path << ": " << std::strerror(errno) << '\n';
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        err << "lmbr: " << path << ": read error\n";
        return false;
    }
    bytes = std::move(content).str();
    return true;
}

// The text of one record as --text writes it, without its line end.
void appendRecord(const SourceStore& store, const Record& record, std::string& line)
{
    const Token& first = store.Tokens[record.FirstToken];
    const bool blank = record.FirstToken == record.LastToken && first.Class == TokenClass::Special &&
                       first.Detail == TokenDetail::BlankRecord;
    if (blank)
        return;  // an empty line: no indentation blanks at the end of it
    line.append(static_cast<size_t>(std::max<int16_t>(record.Indent, 0)) * IndentAmount, ' ');
    line += first.Text;
    for (int32_t t = record.FirstToken + 1; t <= record.LastToken; ++t) {
        line += store.Tokens[t].LeadingSpace;
        line += store.Tokens[t].Text;
    }
    if (store.Tokens[record.LastToken].Continued & ContinuedBit)
        line += " _";
}

std::string storeText(const SourceStore& store, size_t sourceSize, const char* lineEnd)
{
    std::string text;
    text.reserve(sourceSize + sourceSize / 4);
    std::string line;
    for (int32_t r = 1; r <= store.RecordCount; ++r) {
        const Record& record = store.Records[r];
        if (isEndOfFileRecord(record) || store.Tokens[record.FirstToken].Class == TokenClass::Invalid)
            break;
        line.clear();
        appendRecord(store, record, line);
        text += line;
        text += lineEnd;
    }
    return text;
}

// Dialect of a file: the forced one, else what its first line says, else the
// default. Empty when the file is refused (binary or unreadable; the reason has
// been shown).
std::string chooseDialect(const std::string& path, const std::string& forced)
{
    if (!forced.empty())
        return forced;
    std::string detected = "?";
    Status = Reason = 0;
    BabValidateFile(path, detected);
    const bool refused = Status == support::StatusIOError || (Status == support::StatusInvalidData && Reason == 2);
    Status = Reason = 0;
    if (refused)
        return {};
    return detected == "3" || detected == "4" ? detected : DefaultDialect;
}

bool isProjectFile(const std::string& path)
{
    const std::string ext = upper(std::filesystem::path(path).extension().string());
    return ext == ".MAK" || ext == ".VBP";
}

bool reindentSource(const std::string& path, const std::string& forcedDialect, std::ostream& out, std::ostream& err)
{
    std::string bytes;
    if (!readWholeFile(path, bytes, err))
        return false;
    const std::string dialect = chooseDialect(path, forcedDialect);
    if (dialect.empty()) {
        err << "lmbr: " << path << ": not processed\n";
        return false;
    }
    std::string text;
    const bool complete = ReindentText(std::move(bytes), dialect, text);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!complete)
        err << "lmbr: " << path << ": the rest of the file after the record that could not be read is not written\n";
    return complete;
}

bool reindentFile(const std::string& path, const std::string& forcedDialect, std::ostream& out, std::ostream& err)
{
    if (!isProjectFile(path))
        return reindentSource(path, forcedDialect, out, err);
    std::string bytes;
    if (!readWholeFile(path, bytes, err))
        return false;
    bool ok = true;
    for (const std::string& member : ProjectMemberFiles(path, bytes)) {
        std::error_code ec;
        if (!std::filesystem::exists(member, ec)) {
            err << "lmbr: " << path << ": member file not found: " << member << '\n';
            ok = false;
            continue;
        }
        ok = reindentSource(member, forcedDialect, out, err) && ok;
    }
    return ok;
}

}  // namespace

bool ReindentText(std::string bytes, const std::string& dialect, std::string& text)
{
    SourceStore store;
    BabInitFile(store, dialect);
    const size_t sourceSize = bytes.size();
    SourceFile file = SourceFile::fromBytes(std::move(bytes));
    const bool complete = BabParseFile(file, store);
    Status = Reason = 0;
    const char* lineEnd = lineEndingText(file.firstLineEnding());
    if (*lineEnd == '\0')
        lineEnd = support::LineBreak;
    text = storeText(store, sourceSize, lineEnd);
    return complete;
}

bool IsTextModeCommand(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--text" || a == "--help" || a == "--version"; });
}

bool WriteReindented(const std::string& path, const std::string& dialectChoice, std::ostream& out, std::ostream& err)
{
    StreamMessages messages(err);
    ScopedMessages scope(&messages);
    try {
        return reindentFile(path, dialectChoice, out, err);
    } catch (const support::ApplicationError&) {
        err << "lmbr: " << path << ": stopped by an internal error, Status=" << support::n(Status)
            << " Reason=" << support::n(Reason) << '\n';
    } catch (const support::PlatformError& e) {
        err << "lmbr: " << path << ": " << e.text << '\n';
    }
    Status = Reason = 0;
    return false;
}

int RunTextMode(const std::vector<std::string>& args, const std::string& programDirectory, std::ostream& out,
                std::ostream& err)
{
    for (const std::string& a : args) {
        if (a == "--help") {
            out << HelpText;
            return 0;
        }
    }
    for (const std::string& a : args) {
        if (a == "--version") {
            out << VersionText;
            return 0;
        }
    }

    std::string dialect;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        std::error_code ec;
        if (a.rfind("--dialect=", 0) == 0) {
            dialect = a.substr(10);
            if (dialect != "3" && dialect != "4") {
                err << "lmbr: --dialect must be 3 or 4\n";
                return ExitUsage;
            }
        } else if (a.empty() || a[0] == '-') {
            continue;  // options of other modes are accepted and ignored
        } else if (a[0] == '/' && a.find_first_of("/.", 1) == std::string::npos && !std::filesystem::exists(a, ec)) {
            continue;  // a "/X" option word; "/dir/name" and "/name.bas" are paths
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        err << "lmbr: --text needs at least one file name (see lmbr --help)\n";
        return ExitUsage;
    }

    StreamMessages messages(err);
    ScopedMessages scope(&messages);
    if (!BabIsInitialized()) {
        try {
            BabInit(FindKeyWordFile(programDirectory));
        } catch (const support::ApplicationError&) {
            err << "lmbr: the keyword file could not be loaded\n";
            return ExitReadError;
        } catch (const support::PlatformError& e) {
            err << "lmbr: the keyword file could not be loaded: " << e.text << '\n';
            return ExitReadError;
        }
        Status = Reason = 0;
    }

    bool ok = true;
    for (const std::string& file : files)
        ok = WriteReindented(file, dialect, out, err) && ok;
    out.flush();
    return ok ? 0 : ExitReadError;
}

}  // namespace lumbra::engine
