/*
 * Turns Basic source into re-indented text: a file is opened, its dialect settled, its records
 * parsed into a SourceStore, and the store written out line by line. A project is first expanded
 * into its members, which take the same path one by one. Parsing and detection report through the
 * shared Status and Reason, which are cleared after each use so that one file's codes never colour
 * the next. The number of blanks for each level comes from the engine's settings, which the caller
 * sets beforehand.
 */
#include "engine/text_reindent.h"

#include "engine/basiclan.h"
#include "engine/project_members.h"
#include "engine/state.h"
#include "engine/text_streams.h"
#include "platform/ascii.h"
#include "support/status.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace lumbra::engine {
namespace {

using support::Reason;
using support::Status;

constexpr const char* DefaultDialect = "3";

void reportFileError(const std::string& path, const SourceFileError& error, std::ostream& err)
{
    err << "lmbr: " << path << ": " << error.text << ": " << error.reason << '\n';
}

} // namespace

// A failure is reported here, so callers getting nothing back need add no message of their own.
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
        return; // an empty line: no indentation blanks at the end of it
    // The clamp comes before the cast, since a negative indent turned into size_t would ask for an
    // enormous string. With 4 blanks a level, Indent 2 gives 8 blanks and Indent -1 gives none.
    line.append(static_cast<size_t>(std::max<int16_t>(record.Indent, 0)) * static_cast<size_t>(Bab.TextIndentAmount),
                ' ');
    // The first token's LeadingSpace is left out on purpose: the computed indentation takes its
    // place. Later tokens keep theirs.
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
    // Records count from 1, and RecordCount is itself a valid index.
    for (int32_t r = 1; r <= store.RecordCount; ++r) {
        const Record& record = store.Records[r];
        // Ends the text at the first record that could not be read, so what came before it is
        // still written.
        if (isEndOfFileRecord(record) || store.Tokens[record.FirstToken].Class == TokenClass::Invalid)
            break;
        line.clear();
        appendRecord(store, record, line);
        line += lineEnd;
        const auto size = static_cast<std::streamsize>(line.size());
        if (buffer->sputn(line.data(), size) != size) {
            // sputn on the buffer does not touch the stream's state, so the failure is set by
            // hand; callers learn of it by testing out.
            out.setstate(std::ios::badbit);
            return false;
        }
    }
    return true;
}

} // namespace

// The result tells only whether the parse reached the end, not whether the writing worked: for
// that, test out. Text is written even when the result is false, up to the record that failed.
bool ReindentSource(SourceFile& file, const std::string& dialect, SourceStore& store, std::ostream& out)
{
    BabInitFile(store, dialect);
    const bool complete = BabParseFile(file, store);
    Status = Reason = 0;
    const char* lineEnd = lineEndingText(file.firstLineEnding());
    // A file without a line end, such as a single unfinished line, offers none to copy. The ending
    // chosen is put after every record written, the last one included.
    if (*lineEnd == '\0')
        lineEnd = support::LineBreak;
    writeStore(store, lineEnd, out);
    return complete;
}

// An empty result means that the file was refused. A forced dialect is returned at once, so the
// file is then not examined here at all.
std::string TextDialect(SourceFile& file, const std::string& forced, bool laterProject)
{
    if (!forced.empty())
        return forced;
    std::string detected = "?";
    // Cleared first so that the test below sees only the codes of this validation.
    Status = Reason = 0;
    ValidateOpenedFile(file, detected);
    // Invalid data with another Reason is not a refusal; the file goes on with the detected or
    // default dialect.
    const bool refused = Status == support::StatusIOError || (Status == support::StatusInvalidData && Reason == 2);
    Status = Reason = 0;
    if (refused)
        return {};
    // A detected "3" stays 3 even in such a project; only an undecided file or a 4 is raised to 6.
    if (laterProject && (detected == "?" || detected == "4"))
        return "6";
    return IsDialectCode(detected) ? detected : DefaultDialect;
}

// Looks at the name alone, in any case: "app.vbp" counts, whether or not it exists.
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
    // By now the readable part is already on out, so the message tells what is absent from it. If
    // out itself failed, that is reported elsewhere.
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
        // Both lists are fetched before any member is written, so a project that cannot be read
        // yields no partial output.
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
            // A missing member makes the result false, but the remaining ones are still written.
            ok = false;
            continue;
        }
        ok = reindentSource(member, forcedDialect, out, err, later) && ok;
    }
    return ok;
}

} // namespace

// text is replaced even when the result is false; it then holds only the part before the failing
// record.
bool ReindentText(std::string bytes, const std::string& dialect, std::string& text)
{
    SourceFile file = SourceFile::fromBytes(std::move(bytes));
    std::ostringstream out;
    SourceStore store;
    const bool complete = ReindentSource(file, dialect, store, out);
    text = std::move(out).str();
    return complete;
}

bool WriteReindented(const std::string& path, const std::string& dialectChoice, std::ostream& out, std::ostream& err)
{
    return GuardTextFile(path, err, [&] { return reindentFile(path, dialectChoice, out, err); });
}

// Turns the two engine exceptions into a message and false, so that a run can go on with its next
// file. Other exception types pass through.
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
    // Comes after the messages, which still need the codes, and keeps them from reaching the next
    // file.
    Status = Reason = 0;
    return false;
}

} // namespace lumbra::engine
