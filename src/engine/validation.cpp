#include "engine/validation.h"

#include "engine/project_members.h"
#include "engine/sourcefile.h"
#include "engine/state.h"
#include "engine/store.h"
#include "platform/ascii.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"
#include "support/strings.h"

#include <array>

namespace lumbra::engine {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::trimmed;
using support::LineBreak;

namespace {

bool isRetryable(int number)
{
    return number == 55 || number == 57 || number == 68 || number == 71;
}

// The platform's error text, with the system's reason where it tells more
// than the number does ("Not a regular file", "Permission denied").
std::string errorText(const support::PlatformError& error)
{
    const auto* file = dynamic_cast<const SourceFileError*>(&error);
    if (file == nullptr || file->reason.empty() || error.number == support::PlatformErrorNumber::FileNotFound)
        return error.text;
    return error.text + LineBreak + file->reason;
}

// Runs step (opening and reading the file), asking to retry where that can
// help; false when the user gave up (Status = StatusIOError then).
template <typename Step> bool withRetry(const std::string& fileName, Step step)
{
    for (;;) {
        try {
            step();
            return true;
        } catch (const support::PlatformError& error) {
            if (error.number < 52 || error.number > 76)
                throw;
            support::LobWrite("VBErr=" + support::n(error.number));
            if (isRetryable(error.number)) {
                const std::string text = fileName + LineBreak + LineBreak + errorText(error);
                if (support::ShowMessage(text, MessageIcon::Exclamation, MessageButtons::RetryCancel) ==
                    MessageAnswer::Retry)
                    continue;
            } else {
                support::ShowMessage(FileErrorMessage(fileName, error), MessageIcon::Exclamation);
            }
            support::Status = support::StatusIOError;
            return false;
        }
    }
}

void refuseBinary(const std::string& fileName)
{
    support::LobWrite("VBErr=" + support::n(support::PlatformErrorNumber::InputPastEnd));
    support::ShowMessage(fileName + LineBreak + "is not a Visual Basic source-file and cannot be processed.",
                         MessageIcon::Exclamation);
    support::Status = support::StatusInvalidData;
    support::Reason = 2;
}

// First words that mark Basic source (ATTRIBUTE and VERSION are handled apart).
constexpr std::string_view SourceWords[] = {"BEGIN",   "CONST",  "DECLARE", "DEFCUR", "DEFDBL",   "DEFINT", "DEFLNG",
                                            "DEFSNG",  "DEFSTR", "DEFVAR",  "DIM",    "FUNCTION", "GLOBAL", "OPTION",
                                            "PRIVATE", "REDIM",  "REM",     "STATIC", "SUB",      "TYPE"};

bool isSourceWord(const std::string& word)
{
    for (std::string_view w : SourceWords) {
        if (word == w)
            return true;
    }
    return false;
}

// The dialect a header line reveals, from its words (words[0] unused).
std::string dialectOf(const std::string& first, const std::vector<std::string>& words)
{
    const size_t count = words.size() - 1;
    if (first == "ATTRIBUTE" && count == 4 && platform::upperAscii(words[2]) == "VB_NAME" && words[3] == "=")
        return "4";
    if (first == "VERSION" && count == 2) {
        if (words[2] == "2.00")
            return "3";
        if (words[2] == "4.00")
            return "4";
        if (words[2] == "5.00")
            return "6";
    }
    if (first == "VERSION" && count == 3 && platform::upperAscii(words[3]) == "CLASS")
        return "4";
    return "?";
}

// The words of a line's code, as views into the line: up to a comment,
// string literals left out, words being runs of letters, digits, "_" and "#".
// Made afresh in `words` (its room kept from line to line); compared without
// regard to case.
void codeWords(std::string_view line, std::vector<std::string_view>& words)
{
    static constexpr auto WordChars = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[static_cast<size_t>(c)] =
                (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '#';
        return table;
    }();
    words.clear();
    bool quoted = false;
    size_t start = std::string_view::npos;
    for (size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (WordChars[static_cast<unsigned char>(c)]) {
            if (start == std::string_view::npos)
                start = at;
            continue;
        }
        if (start != std::string_view::npos)
            words.push_back(line.substr(start, at - start));
        start = std::string_view::npos;
        if (c == '\'')
            return;
        quoted = c == '"';
    }
    if (start != std::string_view::npos)
        words.push_back(line.substr(start));
    if (!words.empty() && platform::equalsIgnoringCase(words[0], "REM"))
        words.clear();
}

bool oneOf(std::string_view word, std::initializer_list<std::string_view> list)
{
    for (std::string_view w : list) {
        if (platform::equalsIgnoringCase(word, w))
            return true;
    }
    return false;
}

// True when a line's code words hold what only the later language (VB5, VB6,
// VBA) has. inClassHeader: between the BEGIN and END of a class module's header.
bool laterLanguageLine(const std::vector<std::string_view>& words, bool inClassHeader)
{
    if (words.empty())
        return false;
    if (inClassHeader && oneOf(words[0], {"PERSISTABLE", "MTSTRANSACTIONMODE"}))
        return true;
    if (oneOf(words[0], {"ATTRIBUTE"}) && words.size() >= 2 &&
        oneOf(words[1], {"VB_GLOBALNAMESPACE", "VB_PREDECLAREDID"}))
        return true;
    if (oneOf(words[0], {"#IF"}) && words.size() >= 2 && oneOf(words[1], {"VBA7"}))
        return true;
    const size_t head = oneOf(words[0], {"PUBLIC", "PRIVATE"}) && words.size() >= 2 ? 1 : 0;
    if (oneOf(words[head], {"ENUM", "FRIEND", "IMPLEMENTS"}))
        return true;
    for (const std::string_view word : words) {
        if (oneOf(word, {"PTRSAFE", "LONGPTR"}))
            return true;
    }
    return false;
}

// Reads on from the first line of a file whose dialect the first line leaves
// open (a module, a class, no header) for a mark of the later language.
bool laterLanguageFile(SourceFile& file, const std::string& first)
{
    bool inClassHeader = false;
    bool classFile = first == "VERSION";
    std::vector<std::string_view> words;
    while (!file.atEnd()) {
        const std::string_view line = file.readLine(static_cast<size_t>(MaxRecordLength));
        codeWords(line, words);
        if (classFile && !words.empty() && oneOf(words[0], {"BEGIN"})) {
            inClassHeader = true;
            classFile = false;
            continue;
        }
        if (inClassHeader && !words.empty() && oneOf(words[0], {"END"}))
            inClassHeader = false;
        if (laterLanguageLine(words, inClassHeader))
            return true;
    }
    return false;
}

} // namespace

namespace {

// The check itself, from the file's first record; the file is left anywhere.
void checkFirstLine(SourceFile& file, const std::string& fileName, std::string& dialect)
{
    std::string_view line;
    while (!file.atEnd()) {
        line = file.readLine(static_cast<size_t>(MaxRecordLength));
        if (!trimmed(line, " \t\r\n").empty())
            break;
    }
    if (static_cast<int32_t>(line.size()) > MaxRecordLength || line.find('\0') != std::string_view::npos ||
        line.find('\xff') != std::string_view::npos) {
        refuseBinary(fileName);
        return;
    }
    std::vector<std::string> words;
    support::StbExtractAllWords(trimmed(line, " \t\r\n"), words);
    const std::string first = platform::upperAscii(words[1]);
    if (!first.empty() && first[0] == '\'') {
        // a comment: Basic source of no particular dialect
    } else if (first == "ATTRIBUTE" || first == "VERSION") {
        dialect = dialectOf(first, words);
    } else if (StartsLaterProject(line)) {
        dialect = "6"; // a project of the later language: Type=Exe
    } else if (!isSourceWord(first)) {
        support::Status = support::StatusInvalidData;
        support::Reason = 1;
    }
    // A module or class header of Visual Basic 4 and a file without a header
    // are written alike in the later language: its own words tell them apart.
    const bool classHeader = first == "VERSION" && dialect == "4" && words.size() == 4;
    const bool open =
        (dialect == "?" && first != "VERSION") || (dialect == "4" && (first == "ATTRIBUTE" || classHeader));
    if (support::Status == 0 && open && laterLanguageFile(file, first))
        dialect = "6";
    support::LobWrite("Dialect=<" + dialect + ">");
}

} // namespace

std::string FileErrorMessage(const std::string& fileName, const support::PlatformError& error)
{
    return "The following error occurred processing " + fileName + "." + LineBreak + LineBreak + errorText(error);
}

void BabValidateFile(const std::string& fileName, std::string& dialect)
{
    support::TraceScope trace(support::Log.LogTracePackage, "BabValidateFile");
    if (!Bab.Initialized)
        support::RaiseStatus(support::StatusNotInitialized);
    if (trimmed(fileName, " \t\r\n").empty())
        support::RaiseStatus(support::StatusInvalidArgument, 1);
    dialect.assign(1, '?'); // (= "?" trips a false -Wrestrict in g++ 12)
    withRetry(fileName, [&] {
        SourceFile file = SourceFile::open(fileName);
        checkFirstLine(file, fileName, dialect);
    });
}

void ValidateOpenedFile(SourceFile& file, std::string& dialect)
{
    support::TraceScope trace(support::Log.LogTracePackage, "BabValidateFile");
    if (!Bab.Initialized)
        support::RaiseStatus(support::StatusNotInitialized);
    dialect.assign(1, '?');
    withRetry(file.name(), [&] {
        file.rewind();
        checkFirstLine(file, file.name(), dialect);
    });
    file.rewind();
}

void ValidateVBSourceFile(std::vector<std::string>& files, bool canOverride)
{
    support::TraceScope trace(support::Log.LogTracePackage, "ValidateVBSourceFile");
    for (size_t i = 1; i < files.size(); ++i) {
        std::string& name = files[i];
        if (trimmed(name, " \t\r\n").empty())
            continue;
        std::string dialect;
        support::Status = 0;
        support::Reason = 0;
        BabValidateFile(name, dialect);
        if (support::Status == support::StatusIOError) {
            name.clear();
        } else if (support::Status == support::StatusInvalidData) {
            if (support::Reason == 2 || !canOverride) {
                name.clear();
            } else {
                const std::string text =
                    name + LineBreak + "is not a text mode Visual Basic source file." + LineBreak + LineBreak +
                    "If this is a Visual Basic binary mode file, resave it in Visual Basic " +
                    "by using the File/Save File As menu item with the Save as Text box " +
                    "checked.  If this file is from another dialect of Basic, Lumbra will attempt to process it." +
                    LineBreak + LineBreak + "Do you want to process it anyway?";
                if (support::ShowMessage(text, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::No) {
                    support::LobWrite("File removed=" + name);
                    name.clear();
                }
            }
        }
        support::Status = 0;
        support::Reason = 0;
    }
}

} // namespace lumbra::engine
