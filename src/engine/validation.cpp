#include "engine/validation.h"

#include "engine/project_members.h"
#include "engine/sourcefile.h"
#include "engine/store.h"
#include "engine/state.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"
#include "support/strings.h"


namespace lumbra::engine {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using support::LineBreak;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string upperText(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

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
template <typename Step>
bool withRetry(const std::string& fileName, Step step)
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
constexpr std::string_view SourceWords[] = {"BEGIN",  "CONST",    "DECLARE", "DEFCUR", "DEFDBL",  "DEFINT", "DEFLNG",
                                            "DEFSNG", "DEFSTR",   "DEFVAR",  "DIM",    "FUNCTION", "GLOBAL", "OPTION",
                                            "PRIVATE", "REDIM",   "REM",     "STATIC", "SUB",     "TYPE"};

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
    if (first == "ATTRIBUTE" && count == 4 && upperText(words[2]) == "VB_NAME" && words[3] == "=")
        return "4";
    if (first == "VERSION" && count == 2) {
        if (words[2] == "2.00")
            return "3";
        if (words[2] == "4.00")
            return "4";
        if (words[2] == "5.00")
            return "6";
    }
    if (first == "VERSION" && count == 3 && upperText(words[3]) == "CLASS")
        return "4";
    return "?";
}

// The upper-cased words of a line's code: up to a comment, string literals
// left out, words being runs of letters, digits, "_" and "#".
std::vector<std::string> codeWords(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (char c : line) {
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        const bool wordChar = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '_' || c == '#';
        if (wordChar) {
            word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            continue;
        }
        if (!word.empty())
            words.push_back(std::move(word));
        word.clear();
        if (c == '\'')
            return words;
        quoted = c == '"';
    }
    if (!word.empty())
        words.push_back(std::move(word));
    if (!words.empty() && words[0] == "REM")
        words.clear();
    return words;
}

bool oneOf(const std::string& word, std::initializer_list<std::string_view> list)
{
    for (std::string_view w : list) {
        if (word == w)
            return true;
    }
    return false;
}

// True when a line holds what only the later language (VB5, VB6, VBA) has.
// inClassHeader: between the BEGIN and END of a class module's header.
bool laterLanguageLine(std::string_view line, bool inClassHeader)
{
    const std::vector<std::string> words = codeWords(line);
    if (words.empty())
        return false;
    if (inClassHeader && oneOf(words[0], {"PERSISTABLE", "MTSTRANSACTIONMODE"}))
        return true;
    if (words[0] == "ATTRIBUTE" && words.size() >= 2 && oneOf(words[1], {"VB_GLOBALNAMESPACE", "VB_PREDECLAREDID"}))
        return true;
    if (words[0] == "#IF" && words.size() >= 2 && words[1] == "VBA7")
        return true;
    const size_t head = oneOf(words[0], {"PUBLIC", "PRIVATE"}) && words.size() >= 2 ? 1 : 0;
    if (oneOf(words[head], {"ENUM", "FRIEND", "IMPLEMENTS"}))
        return true;
    for (const std::string& word : words) {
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
    while (!file.atEnd()) {
        const std::string_view line = file.readLine(static_cast<size_t>(MaxRecordLength));
        const std::vector<std::string> words = codeWords(line);
        if (classFile && !words.empty() && words[0] == "BEGIN") {
            inClassHeader = true;
            classFile = false;
            continue;
        }
        if (inClassHeader && !words.empty() && words[0] == "END")
            inClassHeader = false;
        if (laterLanguageLine(line, inClassHeader))
            return true;
    }
    return false;
}

}  // namespace

namespace {

// The check itself, from the file's first record; the file is left anywhere.
void checkFirstLine(SourceFile& file, const std::string& fileName, std::string& dialect)
{
    std::string_view line;
    while (!file.atEnd()) {
        line = file.readLine(static_cast<size_t>(MaxRecordLength));
        if (!trimmed(line).empty())
            break;
    }
    if (static_cast<int32_t>(line.size()) > MaxRecordLength || line.find('\0') != std::string_view::npos ||
        line.find('\xff') != std::string_view::npos) {
        refuseBinary(fileName);
        return;
    }
    std::vector<std::string> words;
    support::StbExtractAllWords(trimmed(line), words);
    const std::string first = upperText(words[1]);
    if (!first.empty() && first[0] == '\'') {
        // a comment: Basic source of no particular dialect
    } else if (first == "ATTRIBUTE" || first == "VERSION") {
        dialect = dialectOf(first, words);
    } else if (StartsLaterProject(line)) {
        dialect = "6";  // a project of the later language: Type=Exe
    } else if (!isSourceWord(first)) {
        support::Status = support::StatusInvalidData;
        support::Reason = 1;
    }
    // A module or class header of Visual Basic 4 and a file without a header
    // are written alike in the later language: its own words tell them apart.
    const bool classHeader = first == "VERSION" && dialect == "4" && words.size() == 4;
    const bool open = (dialect == "?" && first != "VERSION") || (dialect == "4" && (first == "ATTRIBUTE" || classHeader));
    if (support::Status == 0 && open && laterLanguageFile(file, first))
        dialect = "6";
    support::LobWrite("Dialect=<" + dialect + ">");
}

}  // namespace

std::string FileErrorMessage(const std::string& fileName, const support::PlatformError& error)
{
    return "The following error occurred processing " + fileName + "." + LineBreak + LineBreak + errorText(error);
}

void BabValidateFile(const std::string& fileName, std::string& dialect)
{
    support::TraceScope trace(support::Log.LogTracePackage, "BabValidateFile");
    if (!Bab.Initialized)
        support::RaiseStatus(support::StatusNotInitialized);
    if (trimmed(fileName).empty())
        support::RaiseStatus(support::StatusInvalidArgument, 1);
    dialect.assign(1, '?');  // (= "?" trips a false -Wrestrict in g++ 12)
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
        if (trimmed(name).empty())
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

}  // namespace lumbra::engine
