#include "engine/text_mode.h"

#include "config.h"
#include "engine/basiclan.h"
#include "engine/project_members.h"
#include "engine/state.h"
#include "engine/text_check.h"
#include "platform/ascii.h"
#include "platform/safe_file.h"
#include "platform/services.h"
#include "support/status.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>

#include <unistd.h>

namespace lumbra::engine {
namespace {

using support::Reason;
using support::Status;

constexpr const char* DefaultDialect = "3";
constexpr int MaxIndentAmount = 16;
constexpr int ExitReadError = 1;
constexpr int ExitUsage = 2;
constexpr int ExitWriteError = 1;

const char* const HelpText =
    "Usage: lmbr [FILE...]\n"
    "       lmbr --open FILE...\n"
    "       lmbr [--pdf | --pdf=DIR | --pdf=NAME.pdf] [--codepage=N] [--] FILE...\n"
    "       lmbr --text [--dialect=3|4|6] [--indent-bodies] [--indent-case[=yes|no]]\n"
    "                   [--directives=indent|column0] [--indent-amount=N]\n"
    "                   [--check | --in-place] FILE...\n"
    "       lmbr --help | --version\n"
    "\n"
    "Lumbra for Visual Basic shows and prints Visual Basic source (code modules\n"
    ".BAS, classes .CLS, forms saved as text .FRM, user controls .CTL, property\n"
    "pages .PAG, designers .DSR, user documents .DOB, projects .MAK and .VBP,\n"
    "project groups .VBG) with the indentation of every line recomputed from the\n"
    "block structure. Dialects: 3 (Visual Basic 3), 4 (Visual Basic 4) and 6\n"
    "(VB5/VB6/VBA: Enum, Friend, #If groups of alternative procedure heads,\n"
    "labels and Attribute lines at column 0, no limit on the size of a module).\n"
    "\n"
    "  (no arguments)      the interactive program\n"
    "  FILE...             print the files and end; a project prints all its files\n"
    "  --pdf FILE...       the same with the built-in \"Lumbra PDF\" printer, one\n"
    "                      PDF per file in the PDF folder of the settings\n"
    "  --pdf=DIR FILE...   one PDF per file in DIR: DIR/NAME.BAS.pdf (a second file\n"
    "                      of the same name: NAME.BAS-2.pdf)\n"
    "  --pdf=NAME.pdf      every file of the run, in order, in that one PDF\n"
    "  --open FILE...      open the files in the window instead of printing them\n"
    "  --codepage=N        with FILE or --pdf: the sources' code page for this run\n"
    "                      (1252 by default, 932 for Shift-JIS; the setting\n"
    "                      [Display] CodePage keeps the choice of Options / Code Page)\n"
    "  --                  ends the options: every later word is a file name\n"
    "  --text FILE...      write each file re-indented to standard output, one\n"
    "                      after the other; for a project file (.MAK, .VBP) its\n"
    "                      code and form files in turn, for a group (.VBG) those\n"
    "                      of each of its projects\n"
    "  --dialect=3|4|6     with --text: read the files as Visual Basic 3, 4 or\n"
    "                      VB5/VB6/VBA (default: as the file says, else 3; 6 for\n"
    "                      VERSION 5.00, the later language's class headers and\n"
    "                      words, and the modules of a project whose first line\n"
    "                      is Type=)\n"
    "  --indent-bodies     with --text: procedure bodies one level deeper\n"
    "  --indent-case[=yes|no]\n"
    "                      with --text: the lines of each Case one level below\n"
    "                      the Select (default: yes in dialect 6, no in 3 and 4)\n"
    "  --directives=indent|column0\n"
    "                      with --text: #If, #Else and #End If indented like If\n"
    "                      (the default), or at column 0 with the lines between\n"
    "                      them keeping their level\n"
    "  --indent-amount=N   with --text: N blanks for each level (0 to 16; 4)\n"
    "  --check             with --text: write nothing; name on standard error each\n"
    "                      file whose indentation would change; the exit status\n"
    "                      is 0 when none would, 1 when one would, 2 on errors\n"
    "  --in-place          with --text: rewrite each file whose text would change\n"
    "                      (through a temporary file and a rename, the mode kept;\n"
    "                      in place where the file has other hard links); a file\n"
    "                      that could not be read whole, holds binary data or is\n"
    "                      read-only is left as it is; a project's member files\n"
    "                      are rewritten, never a project file\n"
    "  --help              this text\n"
    "  --version           the program's version\n"
    "\n"
    "Printing writes the path of every PDF it made to standard output, one a\n"
    "line; in a path, a backslash is written \\\\, a line feed \\n, a tab \\t, and\n"
    "any other control byte or byte that is not UTF-8 \\xHH. A file that is\n"
    "missing (a pattern with * or ? that matched nothing included), cannot be\n"
    "read whole, is not Basic source, or could not be printed whole (a full\n"
    "disk, a folder that cannot be written, margins that leave no room) is\n"
    "reported as \"lmbr: NAME: reason\" on standard error, leaves no PDF (and\n"
    "is left out of --pdf=NAME.pdf), and the other files still print. A PDF is\n"
    "only ever there whole. The exit status is 0 when everything named\n"
    "was printed whole, 1 otherwise (standard output that cannot be written\n"
    "included), 2 for a wrong command line, which prints nothing.\n"
    "\n"
    "--text writes every line with 4 blanks (--indent-amount) for each indentation\n"
    "level followed by the line's own text, unchanged, its trailing blanks\n"
    "included; continued lines end in \" _\". Lines end as the file's first line\n"
    "does. FILE - reads standard input. Only regular files are read. A file that\n"
    "cannot be read, or standard output that cannot be written, is reported on\n"
    "standard error and the exit status is 1; a wrong command line gives 2.\n"
    "\n"
    "Options live in LMBR.INI in $XDG_CONFIG_HOME (or ~/.config); among them\n"
    "[Display] CodePage (the sources' code page), [Format] LineNumbers.Display and\n"
    "LineNumbers.Print (line numbers on screen and on paper), [Format]\n"
    "IndentProcedureBodies (procedure bodies one level deeper), [Format]\n"
    "IndentCase (Case lines below their Select) and [Format] Directives\n"
    "(Indent or Column0). Help / Contents describes them all.\n";

const char* const VersionText = "lmbr (Lumbra for Visual Basic) " LUMBRA_VERSION "\n";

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

// The layout options of a --text run.
struct TextLayout {
    bool IndentBodies = false;
    std::optional<bool> IndentCase;
    std::optional<DirectiveStyle> Directives;
    int IndentAmount = 4;
};

// The run's layout options in the engine; its settings are put back afterwards.
class ScopedLayout {
public:
    explicit ScopedLayout(const TextLayout& layout)
        : m_previous{Bab.IndentProcedureBodies, Bab.IndentCase, Bab.Directives, Bab.TextIndentAmount}
    {
        apply(layout);
    }
    ~ScopedLayout() { apply(m_previous); }
    ScopedLayout(const ScopedLayout&) = delete;
    ScopedLayout& operator=(const ScopedLayout&) = delete;

private:
    static void apply(const TextLayout& layout)
    {
        Bab.IndentProcedureBodies = layout.IndentBodies;
        Bab.IndentCase = layout.IndentCase;
        Bab.Directives = layout.Directives;
        Bab.TextIndentAmount = layout.IndentAmount;
    }

    TextLayout m_previous;
};

// "yes" / "no" (any case); nothing for another word.
std::optional<bool> yesNo(const std::string& word)
{
    if (platform::equalsIgnoringCase(word, "yes"))
        return true;
    if (platform::equalsIgnoringCase(word, "no"))
        return false;
    return std::nullopt;
}

void reportFileError(const std::string& path, const SourceFileError& error, std::ostream& err)
{
    err << "lmbr: " << path << ": " << error.text << ": " << error.reason << '\n';
}

}  // namespace

std::optional<SourceFile> OpenTextSource(const std::string& path, std::ostream& err)
{
    try {
        if (path == "-" || path == "/dev/stdin")
            return SourceFile::openStandardInput(path);
        return SourceFile::open(path);
    } catch (const SourceFileError& e) {
        reportFileError(path, e, err);
    }
    return std::nullopt;
}

namespace {

// The text of one record as --text writes it, without its line end.
void appendRecord(const SourceStore& store, const Record& record, std::string& line)
{
    const Token& first = store.Tokens[record.FirstToken];
    const bool blank = record.FirstToken == record.LastToken && first.Class == TokenClass::Special &&
                       first.Detail == TokenDetail::BlankRecord;
    if (blank)
        return;  // an empty line: no indentation blanks at the end of it
    line.append(static_cast<size_t>(std::max<int16_t>(record.Indent, 0)) * static_cast<size_t>(Bab.TextIndentAmount),
                ' ');
    line += first.Text;
    for (int32_t t = record.FirstToken + 1; t <= record.LastToken; ++t) {
        line += store.Tokens[t].LeadingSpace;
        line += store.Tokens[t].Text;
    }
    if (store.Tokens[record.LastToken].Continued & ContinuedBit)
        line += " _";
    line += record.TrailingSpace;
}

// Writes the store's records line by line, each as soon as it is made, so
// that deep indentation never builds the whole text in memory. False when out
// failed. The lines go to out's buffer directly: a stream's checks for each
// write cost more than making the line.
bool writeStore(const SourceStore& store, const char* lineEnd, std::ostream& out)
{
    std::streambuf* buffer = out.rdbuf();
    if (!out || buffer == nullptr)
        return false;
    std::string line;
    for (int32_t r = 1; r <= store.RecordCount; ++r) {
        const Record& record = store.Records[r];
        if (isEndOfFileRecord(record) || store.Tokens[record.FirstToken].Class == TokenClass::Invalid)
            break;
        line.clear();
        appendRecord(store, record, line);
        line += lineEnd;
        const auto size = static_cast<std::streamsize>(line.size());
        if (buffer->sputn(line.data(), size) != size) {
            out.setstate(std::ios::badbit);
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReindentSource(SourceFile& file, const std::string& dialect, SourceStore& store, std::ostream& out)
{
    BabInitFile(store, dialect);
    const bool complete = BabParseFile(file, store);
    Status = Reason = 0;
    const char* lineEnd = lineEndingText(file.firstLineEnding());
    if (*lineEnd == '\0')
        lineEnd = support::LineBreak;
    writeStore(store, lineEnd, out);
    return complete;
}

std::string TextDialect(SourceFile& file, const std::string& forced, bool laterProject)
{
    if (!forced.empty())
        return forced;
    std::string detected = "?";
    Status = Reason = 0;
    ValidateOpenedFile(file, detected);
    const bool refused = Status == support::StatusIOError || (Status == support::StatusInvalidData && Reason == 2);
    Status = Reason = 0;
    if (refused)
        return {};
    if (laterProject && (detected == "?" || detected == "4"))
        return "6";
    return IsDialectCode(detected) ? detected : DefaultDialect;
}

bool IsProjectFileName(const std::string& path)
{
    const std::string ext = platform::upperAscii(std::filesystem::path(path).extension().string());
    return ext == ".MAK" || ext == ".VBP" || ext == ".VBG";
}

namespace {

// laterProject: a member of a project of the later language (Type= first),
// read as 6 where its own header is one VB4 writes too.
bool reindentSource(const std::string& path, const std::string& forcedDialect, std::ostream& out, std::ostream& err,
                    bool laterProject = false)
{
    std::optional<SourceFile> file = OpenTextSource(path, err);
    if (!file)
        return false;
    const std::string dialect = TextDialect(*file, forcedDialect, laterProject);
    if (dialect.empty()) {
        err << "lmbr: " << path << ": not processed\n";
        return false;
    }
    SourceStore store;
    const bool complete = ReindentSource(*file, dialect, store, out);
    if (!complete && out)
        err << "lmbr: " << path << ": the rest of the file after the record that could not be read is not written\n";
    return complete;
}

bool reindentFile(const std::string& path, const std::string& forcedDialect, std::ostream& out, std::ostream& err)
{
    if (!IsProjectFileName(path))
        return reindentSource(path, forcedDialect, out, err);
    std::vector<std::string> members;
    std::vector<std::string> skipped;
    try {
        members = ProjectMemberFiles(path);
        skipped = SkippedProjectMembers(path);
    } catch (const SourceFileError& e) {
        reportFileError(path, e, err);
        return false;
    }
    for (const std::string& line : skipped)
        err << "lmbr: " << path << ": not source, skipped: " << line << '\n';
    const bool later = IsLaterLanguageProject(path);
    bool ok = true;
    for (const std::string& member : members) {
        if (!out)
            break;
        std::error_code ec;
        if (!std::filesystem::exists(member, ec)) {
            err << "lmbr: " << path << ": member file not found: " << member << '\n';
            ok = false;
            continue;
        }
        ok = reindentSource(member, forcedDialect, out, err, later) && ok;
    }
    return ok;
}

}  // namespace

bool ReindentText(std::string bytes, const std::string& dialect, std::string& text)
{
    SourceFile file = SourceFile::fromBytes(std::move(bytes));
    std::ostringstream out;
    SourceStore store;
    const bool complete = ReindentSource(file, dialect, store, out);
    text = std::move(out).str();
    return complete;
}

namespace {

// Every write checked, the last one too: a cut output is never a success.
int finishOutput(std::ostream& out, std::ostream& err, int status)
{
    if (out.flush())
        return status;
    std::string reason = "write error";
    if (const auto* file = dynamic_cast<const OutputFile*>(out.rdbuf()); file != nullptr && file->error() != 0)
        reason = std::strerror(file->error());
    err << "lmbr: standard output: " << reason << '\n';
    return ExitWriteError;
}

}  // namespace

OutputFile::OutputFile(int fd) : m_fd(fd)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

OutputFile::~OutputFile()
{
    sync();
}

bool OutputFile::writeAll(const char* data, size_t size)
{
    if (m_error == 0 && !platform::writeAll(m_fd, data, size))
        m_error = errno;
    return m_error == 0;
}

int OutputFile::sync()
{
    const bool ok = writeAll(pbase(), static_cast<size_t>(pptr() - pbase()));
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return ok ? 0 : -1;
}

OutputFile::int_type OutputFile::overflow(int_type c)
{
    if (sync() != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize OutputFile::xsputn(const char* data, std::streamsize size)
{
    if (size > epptr() - pptr()) {
        if (sync() != 0 || !writeAll(data, static_cast<size_t>(size)))
            return 0;
        return size;
    }
    std::memcpy(pptr(), data, static_cast<size_t>(size));
    pbump(static_cast<int>(size));
    return size;
}

bool IsTextModeCommand(const std::vector<std::string>& args)
{
    // --check and --in-place without --text still mean text mode: never a print.
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--text" || a == "--help" || a == "--version" || a == "--check" || a == "--in-place";
    });
}

bool WriteReindented(const std::string& path, const std::string& dialectChoice, std::ostream& out, std::ostream& err)
{
    return GuardTextFile(path, err, [&] { return reindentFile(path, dialectChoice, out, err); });
}

bool GuardTextFile(const std::string& path, std::ostream& err, const std::function<bool()>& work)
{
    StreamMessages messages(err);
    ScopedMessages scope(&messages);
    try {
        return work();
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
            return finishOutput(out, err, 0);
        }
    }
    for (const std::string& a : args) {
        if (a == "--version") {
            out << VersionText;
            return finishOutput(out, err, 0);
        }
    }

    std::string dialect;
    std::vector<std::string> files;
    TextLayout layout;
    std::optional<TextCheckMode> checkMode;
    for (const std::string& a : args) {
        std::error_code ec;
        if (a == "--indent-bodies") {
            layout.IndentBodies = true;
        } else if (a == "--indent-case") {
            layout.IndentCase = true;
        } else if (a.rfind("--indent-case=", 0) == 0) {
            layout.IndentCase = yesNo(a.substr(14));
            if (!layout.IndentCase) {
                err << "lmbr: --indent-case must be yes or no\n";
                return ExitUsage;
            }
        } else if (a.rfind("--directives=", 0) == 0) {
            const std::optional<bool> column0 = a.substr(13) == "column0" ? std::optional<bool>(true)
                                                : a.substr(13) == "indent" ? std::optional<bool>(false)
                                                                           : std::nullopt;
            if (!column0) {
                err << "lmbr: --directives must be indent or column0\n";
                return ExitUsage;
            }
            layout.Directives = *column0 ? DirectiveStyle::Column0 : DirectiveStyle::Indent;
        } else if (a.rfind("--indent-amount=", 0) == 0) {
            const std::string value = a.substr(16);
            const bool digits = !value.empty() && value.size() <= 2 &&
                                value.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::stoi(value) > MaxIndentAmount) {
                err << "lmbr: --indent-amount must be a number from 0 to " << MaxIndentAmount << '\n';
                return ExitUsage;
            }
            layout.IndentAmount = std::stoi(value);
        } else if (a == "--check" || a == "--in-place") {
            const TextCheckMode mode = a == "--check" ? TextCheckMode::Check : TextCheckMode::InPlace;
            if (checkMode && *checkMode != mode) {
                err << "lmbr: --check and --in-place cannot be given together\n";
                return ExitUsage;
            }
            checkMode = mode;
        } else if (a.rfind("--dialect=", 0) == 0) {
            dialect = a.substr(10);
            if (!IsDialectCode(dialect)) {
                err << "lmbr: --dialect must be one of " << DialectCodeList(", ") << '\n';
                return ExitUsage;
            }
        } else if (a.empty() || (a[0] == '-' && a != "-")) {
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

    const ScopedLayout scopedLayout(layout);
    if (checkMode) {
        TextCheckTally tally;
        for (const std::string& file : files)
            CheckReindented(file, dialect, *checkMode, tally, err);
        return TextCheckStatus(*checkMode, tally);
    }
    bool ok = true;
    for (const std::string& file : files) {
        ok = WriteReindented(file, dialect, out, err) && ok;
        if (!out)
            break;
    }
    return finishOutput(out, err, ok ? 0 : ExitReadError);
}

}  // namespace lumbra::engine
