/*
 * Reads the command line of the modes that need no window and carries them out. Help and version
 * answers come first; otherwise one pass over the words gathers a dialect, a layout, an optional
 * check mode and the file names, and a wrong value ends the run before a file is opened. The
 * keyword file is then loaded if the engine has none yet, the layout is placed in the engine's
 * shared settings for the rest of the run, and the files go in order either to the checker, which
 * adds to one tally, or to the writer on standard output.
 */
#include "engine/text_mode.h"

#include "config.h"
#include "engine/basiclan.h"
#include "engine/state.h"
#include "engine/text_check.h"
#include "platform/ascii.h"
#include "support/status.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>

namespace lumbra::engine {
namespace {

using support::Reason;
using support::Status;

// The help text spells this bound out as "0 to 16", so the two have to change together.
constexpr int MaxIndentAmount = 16;
// Shares its value with ExitWriteError: a script cannot tell the two cases apart by status, only
// by the message on err.
constexpr int ExitReadError = 1;
constexpr int ExitUsage = 2;
constexpr int ExitWriteError = 1;

// One literal joined from its lines, so each line needs its own \n. Defaults, ranges and exit
// statuses in it are typed by hand and do not follow the constants or TextLayout. Backslashes are
// doubled for C++: \\n here prints as \n.
const char* const HelpText = "Usage: lmbr [FILE...]\n"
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

// Joined by the compiler from adjacent literals, which works only while LUMBRA_VERSION is itself a
// string literal.
const char* const VersionText = "lmbr (Lumbra for Visual Basic) " LUMBRA_VERSION "\n";

// The layout options of a --text run.
struct TextLayout {
    bool IndentBodies = false;
    // Empty means that no option was given, which differs from a plain no: by the help text the
    // default is yes in dialect 6 and no in 3 and 4.
    std::optional<bool> IndentCase;
    // Empty when --directives was not given; the help text names indent as the default.
    std::optional<DirectiveStyle> Directives;
    int IndentAmount = 4;
};

// The run's layout options in the engine; its settings are put back afterwards.
class ScopedLayout {
public:
    // The old settings are copied in the initialiser, before the body overwrites them. The braces
    // fill TextLayout by position, so their order must stay that of its fields.
    explicit ScopedLayout(const TextLayout& layout)
        : m_previous{Bab.IndentProcedureBodies, Bab.IndentCase, Bab.Directives, Bab.TextIndentAmount}
    {
        apply(layout);
    }
    // Runs on every way out of the scope, the early return of a check run and an exception
    // included.
    ~ScopedLayout() { apply(m_previous); }
    // A copy would put the old settings back at its own end, while the first object's layout was
    // still in use.
    ScopedLayout(const ScopedLayout&) = delete;
    ScopedLayout& operator=(const ScopedLayout&) = delete;

private:
    // Serves both for setting and for putting back. A new layout field has to be added here and in
    // the initialiser of m_previous, or it would leak into later work or be reset to its default.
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

// Every write checked, the last one too: a cut output is never a success.
int finishOutput(std::ostream& out, std::ostream& err, int status)
{
    // The stream keeps its failure state, so this test also catches a write that failed long
    // before the flush. On failure the status passed in is dropped and the write error's is
    // returned.
    if (out.flush())
        return status;
    std::string reason = "write error";
    // Only an OutputFile buffer can tell the system's error number. With another kind of buffer,
    // or with error number 0, the general words stay.
    if (const auto* file = dynamic_cast<const OutputFile*>(out.rdbuf()); file != nullptr && file->error() != 0)
        reason = std::strerror(file->error());
    err << "lmbr: standard output: " << reason << '\n';
    return ExitWriteError;
}

} // namespace

// Compares whole words at any position, so --dialect=6 or --indent-bodies alone does not select
// text mode.
bool IsTextModeCommand(const std::vector<std::string>& args)
{
    // --check and --in-place without --text still mean text mode: never a print.
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--text" || a == "--help" || a == "--version" || a == "--check" || a == "--in-place";
    });
}

// Works in stages that each may return: help, version, options, keyword file, files. Nothing is
// written to out before the options have been found valid, so a wrong command line leaves standard
// output empty.
int RunTextMode(const std::vector<std::string>& args, const std::string& programDirectory, std::ostream& out,
                std::ostream& err)
{
    // A loop of its own, ahead of the one for --version, makes help win whatever the order:
    // "--version --help" prints the help. Neither needs a file name or the keyword file, and wrong
    // options beside them are not reported.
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

    // Stays empty without --dialect, which leaves the choice to detection for each file.
    std::string dialect;
    std::vector<std::string> files;
    TextLayout layout;
    // Empty means that the re-indented text goes to out; a value sends the files to the checker
    // instead.
    std::optional<TextCheckMode> checkMode;
    for (const std::string& a : args) {
        // Passed to exists() below so that a path that cannot be examined gives false instead of
        // an exception.
        std::error_code ec;
        if (a == "--indent-bodies") {
            layout.IndentBodies = true;
        } else if (a == "--indent-case") {
            layout.IndentCase = true;
        } else if (a.rfind("--indent-case=", 0) == 0) {
            // The prefix is 14 characters long, so "--indent-case=No" leaves "No", which gives
            // false. That is still a set value, and the test below rejects only an empty one.
            layout.IndentCase = yesNo(a.substr(14));
            if (!layout.IndentCase) {
                err << "lmbr: --indent-case must be yes or no\n";
                return ExitUsage;
            }
        } else if (a.rfind("--directives=", 0) == 0) {
            // Three outcomes in one value: true for column0, false for indent, empty for another
            // word. Unlike yes and no above, these words must be in lower case.
            const std::optional<bool> column0 = a.substr(13) == "column0"  ? std::optional<bool>(true)
                                                : a.substr(13) == "indent" ? std::optional<bool>(false)
                                                                           : std::nullopt;
            if (!column0) {
                err << "lmbr: --directives must be indent or column0\n";
                return ExitUsage;
            }
            layout.Directives = *column0 ? DirectiveStyle::Column0 : DirectiveStyle::Indent;
        } else if (a.rfind("--indent-amount=", 0) == 0) {
            const std::string value = a.substr(16);
            // At most two digits, so std::stoi can neither throw nor overflow. "08" gives 8 and
            // "16" is accepted; "17" passes here but fails the bound, "016" is too long, and "-1"
            // fails on its sign.
            const bool digits =
                !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::stoi(value) > MaxIndentAmount) {
                err << "lmbr: --indent-amount must be a number from 0 to " << MaxIndentAmount << '\n';
                return ExitUsage;
            }
            layout.IndentAmount = std::stoi(value);
        } else if (a == "--check" || a == "--in-place") {
            const TextCheckMode mode = a == "--check" ? TextCheckMode::Check : TextCheckMode::InPlace;
            // Giving the same option twice is accepted; the two different ones are refused in
            // either order.
            if (checkMode && *checkMode != mode) {
                err << "lmbr: --check and --in-place cannot be given together\n";
                return ExitUsage;
            }
            checkMode = mode;
        } else if (a.rfind("--dialect=", 0) == 0) {
            // Checked here because a forced dialect is later handed on as it stands. When the
            // option is repeated, the last one counts.
            dialect = a.substr(10);
            if (!IsDialectCode(dialect)) {
                err << "lmbr: --dialect must be one of " << DialectCodeList(", ") << '\n';
                return ExitUsage;
            }
        } else if (a.empty() || (a[0] == '-' && a != "-") ||
                   (a[0] == '/' && a.find_first_of("/.", 1) == std::string::npos && !std::filesystem::exists(a, ec))) {
            // --text itself ends here too, having done its work in choosing the mode. "/x" is
            // dropped if no such path exists, while "/dir/x" and "/x.bas" are kept because of the
            // second slash or the dot; "-" alone is kept as the name of standard input.
            continue; // options of other modes and "/X" option words are ignored; "/dir/name" and "/name.bas" are paths
        } else {
            // The order of the command line is the order of the output, and a file named twice is
            // handled twice.
            files.push_back(a);
        }
    }
    // Comes after the loop, so a wrong option value is reported in preference to missing names.
    if (files.empty()) {
        err << "lmbr: --text needs at least one file name (see lmbr --help)\n";
        return ExitUsage;
    }

    // Declared before the scope that is given its address, so that it is destroyed after it.
    StreamMessages messages(err);
    ScopedMessages scope(&messages);
    // A later call in the same process finds the engine ready and does not load the keyword file
    // again.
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
        // Clears what loading left in the shared codes, so that it is not taken for the result of
        // the first file.
        Status = Reason = 0;
    }

    // Needs a name: an unnamed temporary would put the old settings back at the end of this
    // statement. It follows the initialisation, so whatever BabInit does to these settings cannot
    // undo the options.
    const ScopedLayout scopedLayout(layout);
    if (checkMode) {
        // One tally for the whole run: a failure in one file is remembered while the following
        // ones are still checked. Nothing goes to out in this branch, so finishOutput is not
        // needed.
        TextCheckTally tally;
        for (const std::string& file : files)
            CheckReindented(file, dialect, *checkMode, tally, err);
        return TextCheckStatus(*checkMode, tally);
    }
    bool ok = true;
    for (const std::string& file : files) {
        // The call stands to the left of && so that it runs even when ok is already false; the
        // other way round, the first bad file would silently end all further output.
        ok = WriteReindented(file, dialect, out, err) && ok;
        // Once out has failed, nothing more can reach it; finishOutput below then reports the
        // reason.
        if (!out)
            break;
    }
    // A write error takes precedence over the files' result, though both give 1.
    return finishOutput(out, err, ok ? 0 : ExitReadError);
}

} // namespace lumbra::engine
