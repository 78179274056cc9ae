/*
 * Checks what the engine, the screen layout and the settings file must preserve, and aborts the
 * process at the first broken rule. The store check looks at numbering alone; the others compare a
 * text before and after a step, leaving out just the white space and continuation marks that step
 * may change. checkBytesKept and checkLayout go no further than the last record writtenRecords
 * accepts. setUpLayout must run before checkLayout, which reads back what was drawn on the picture
 * installed there.
 */
#include "fuzz_checks.h"

#include "documents/settings.h"
#include "documents/settings_records.h"
#include "doubles/recording_surface.h"
#include "engine/dialect.h"
#include "engine/project_members.h"
#include "engine/state.h"
#include "output/elements.h"
#include "output/layout.h"
#include "output/output_class.h"
#include "output/output_state.h"
#include "platform/profile_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace lumbra::fuzz {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The result points into the caller's text and is valid only as long as that is. A text of blanks
// alone becomes empty.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A record without white space at either end, and with one blank before a
// final "_": the parts --text may change (it writes a continuation mark as
// " _", also one the source wrote as "-_").
std::string normalised(std::string_view record)
{
    std::string text(trimmed(record));
    if (!text.empty() && text.back() == '_') {
        // Steps back over the blanks before the mark: "a_" and "a   _" both become "a _", and a
        // lone "_" becomes " _".
        size_t blanks = text.size() - 1;
        while (blanks > 0 && isBlank(text[blanks - 1]))
            --blanks;
        text = text.substr(0, blanks) + " _";
    }
    return text;
}

// The records --text writes: up to the end-of-file record or the one that could not be read.
int32_t writtenRecords(const engine::SourceStore& store)
{
    int32_t r = 1;
    for (; r <= store.RecordCount; ++r) {
        const engine::Record& record = store.Records[static_cast<size_t>(r)];
        // The end-of-file test comes first, so the token of such a record is never looked up.
        if (engine::isEndOfFileRecord(record) ||
            store.Tokens[static_cast<size_t>(record.FirstToken)].Class == engine::TokenClass::Invalid)
            break;
    }
    // r is the first record not written, or RecordCount + 1 when the loop ran out. With the
    // end-of-file record at 3 the result is 2; an empty store gives 0.
    return r - 1;
}

// The bytes of a text that are neither blanks nor continuation marks.
std::string visible(std::string_view text)
{
    // Underscores inside names go as well: "Total_1 = 0" becomes "Total1=0". Both sides of a
    // comparison must therefore pass through here.
    std::string kept;
    for (const char c : text)
        if (!isBlank(c) && c != '_')
            kept += c;
    return kept;
}

// Shared by setUpLayout, which installs it as the display picture, and checkLayout, which reads
// its script.
testing::RecordingSurface picture;

} // namespace

void fail(const char* what, long where)
{
    std::fprintf(stderr, "invariant broken: %s (%ld)\n", what, where);
    std::abort();
}

void checkStore(const engine::SourceStore& store)
{
    // One more than the dialect's limit: the substitute of the record that did not fit.
    const engine::Dialect* dialect = engine::Bab.CurrentDialectRow;
    // Without a current dialect the engine's own maximum applies. A limit of 0 switches the upper
    // bound off, leaving only the test for a negative count.
    const int32_t limit = dialect != nullptr ? dialect->TokenLimit : engine::MaxTokens;
    if (store.TokenCount < 0 || (limit != 0 && store.TokenCount > limit + 1))
        fail("token count out of range", store.TokenCount);
    int32_t nextToken = 1;
    for (int32_t r = 1; r <= store.RecordCount; ++r) {
        const engine::Record& record = store.Records.at(static_cast<size_t>(r));
        if (engine::isEndOfFileRecord(record)) {
            if (r != store.RecordCount)
                fail("end-of-file record before the last", r);
            break;
        }
        if (record.FirstToken != nextToken || record.LastToken < record.FirstToken ||
            record.LastToken > store.TokenCount)
            fail("tokens of a record not contiguous", r);
        if (record.Indent < 0)
            fail("negative indentation", r);
        // 0 means not tied. Otherwise the target must lie further down, so following ties always
        // moves forward and cannot loop.
        if (record.TiedTo != 0 && (record.TiedTo <= r || record.TiedTo > store.RecordCount))
            fail("comment tied to a record that does not follow it", r);
        nextToken = record.LastToken + 1;
    }
    for (int32_t s = 1; s <= store.StatementCount; ++s) {
        const engine::Statement& st = store.Statements.at(static_cast<size_t>(s));
        if (st.FirstToken < 1 || st.LastToken < st.FirstToken || st.LastToken > store.TokenCount)
            fail("statement outside the tokens", s);
        if (s > 1 && st.FirstToken <= store.Statements.at(static_cast<size_t>(s) - 1).LastToken)
            fail("statements overlap", s);
    }
}

// "?" is accepted beside the dialect codes. The position must be back at 0, or a reader using the
// same file next would miss its first lines.
void checkDetection(const engine::SourceFile& file, const std::string& dialect)
{
    if (!engine::IsDialectCode(dialect) && dialect != "?")
        fail("detection named no dialect");
    if (file.position() != 0)
        fail("detection left the file away from its start", static_cast<long>(file.position()));
}

// Walks the input's records and the written lines in step. When cut is set the text may stop
// early, so a missing line end then finishes the check without a failure.
void checkBytesKept(const std::string& bytes, const std::string& text, bool cut, const engine::SourceStore& store)
{
    engine::SourceFile input = engine::SourceFile::fromBytes(bytes);
    // The line ending is asked of a second file object, so that input stays at its start for the
    // loop below. Input without a line end is expected to be written with CR LF.
    std::string lineEnd = engine::lineEndingText(engine::SourceFile::fromBytes(bytes).firstLineEnding());
    if (lineEnd.empty())
        lineEnd = "\r\n";
    const int32_t records = writtenRecords(store);
    size_t at = 0;
    for (int32_t r = 1; r <= records; ++r) {
        if (input.atEnd())
            fail("more lines written than the input has records", r);
        const std::string record = normalised(input.readLine());
        const size_t end = text.find(lineEnd, at);
        if (end == std::string::npos && cut)
            return;
        if (end == std::string::npos)
            fail("a record's line is missing", r);
        const std::string_view line = std::string_view(text).substr(at, end - at);
        // The indentation is blanks only; a comment keeps the white space at its end.
        const size_t indent = std::min(line.find_first_not_of(' '), line.size());
        // For a line of blanks alone indent is the line's length, which makes substr give an empty
        // text; the npos of the search itself would make it throw.
        if (normalised(line.substr(indent)) != record)
            fail("a record lost or changed bytes other than its leading white space", r);
        at = end + lineEnd.size();
    }
    // at now stands just behind the last expected line end, so anything left over was written
    // without a record. With no records the text has to be empty.
    if (at != text.size())
        fail("more written than the records read", static_cast<long>(at));
}

void setUpLayout()
{
    for (int e = 1; e <= documents::ElementCount; ++e) {
        for (int m = 1; m <= documents::MediumCount; ++m) {
            // The same font at size 12 for all elements and media, to match the CharWidth12 from
            // which checkLayout works out its page width.
            documents::ElementAttributes& a = documents::Settings().Elements[e].Attributes[m];
            a.FontName = "Courier";
            a.FontSize = 12;
        }
    }
    output::Output().DisplayPicture = &picture;
    output::GetScreenFontMetrics();
}

// Lays out the first records one by one and compares the characters drawn with those of the
// record's tokens, so wrapping may split a record but not drop or reorder its text.
void checkLayout(engine::SourceStore& store)
{
    // Bounds the work for one input; records after the 40th are not laid out.
    constexpr int32_t MaxRecordsLaidOut = 40;
    output::Output().Source = &store;
    // Covers all tokens of the store at once, before the first record is drawn from them.
    output::DetermineOutputClass(store.Tokens, output::Output().OutputClass, 1, store.TokenCount);
    const int32_t records = std::min(writtenRecords(store), MaxRecordsLaidOut);
    for (int32_t r = 1; r <= records; ++r) {
        const engine::Record& record = store.Records[static_cast<size_t>(r)];
        std::string expected;
        for (int32_t t = record.FirstToken; t <= record.LastToken; ++t)
            expected += visible(store.Tokens[static_cast<size_t>(t)].Text);
        // Emptied for each record, so that the drawn text collected below belongs to this one
        // alone.
        picture.script.clear();
        output::PageArea area;
        area.Left = 0;
        // Room for 80 characters, so longer records have to wrap.
        area.Right = 80 * testing::RecordingSurface::CharWidth12;
        area.Bottom = output::DisplayCoordinateLimit;
        int32_t wraps = 0;
        output::DisplaySourceRecord(static_cast<int16_t>(r), area, wraps);
        support::Status = support::Reason = 0;
        std::string drawn;
        // Takes what lies between the first and the last quote of the recorded call, which keeps
        // quotes belonging to the drawn text itself.
        for (const std::string& call : picture.linesOf("text"))
            drawn += visible(std::string_view(call).substr(call.find('"') + 1, call.rfind('"') - call.find('"') - 1));
        // Pieces past the picture's coordinate limit are not drawn.
        const bool cut = area.Top > output::DisplayCoordinateLimit && expected.compare(0, drawn.size(), drawn) == 0;
        // A shortened text passes only if the layout ran past the limit and what was drawn is the
        // beginning of what was expected: "Sum=" for "Sum=Sum+i", but not "Sum+i".
        if (drawn != expected && !cut)
            fail("the screen layout lost or changed bytes of a record", r);
    }
    // The store belongs to the caller, so the global pointer must not outlive this call.
    output::Output().Source = nullptr;
    picture.script.clear();
}

void checkProjectMembers(const std::string& bytes)
{
    const std::vector<std::string> members = engine::ProjectMemberFiles("/nonexistent.fuzz/P.MAK", bytes);
    size_t lines = 0;
    // Counts lines with the engine's own reader, so both sides agree on what ends a line. Blank
    // lines count too, which makes this an upper bound: a line may name one member at most.
    for (engine::SourceFile count = engine::SourceFile::fromBytes(bytes); !count.atEnd(); count.readLine())
        ++lines;
    if (members.size() > lines)
        fail("more members than lines", static_cast<long>(members.size()));
    for (const std::string& member : members) {
        if (member.empty() || member.find('\\') != std::string::npos)
            fail("a member path is empty or keeps a backslash");
    }
}

namespace {

// A value the settings file can hold: one line, no white space at either end.
std::string settingsWord(std::string_view text, std::string_view refused)
{
    std::string word;
    // The 40 bytes are taken before characters are dropped, so the word can be shorter. Trimming
    // comes last because dropping can bare a blank: "[ a]" without brackets is " a", then "a".
    for (const char c : text.substr(0, 40))
        if (refused.find(c) == std::string_view::npos && c != '\r' && c != '\n' && c != '\0')
            word += c;
    return std::string(trimmed(word));
}

// Every line of before is in after, in order, except at most one (a replaced key).
bool linesKept(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    // a is where the search for the next line starts. A line not found leaves it in place: for A,
    // B, C against A, X, C, B is skipped once and C is still found. A second missing line fails.
    size_t a = 0;
    int skipped = 0;
    for (const std::string& line : before) {
        size_t found = a;
        while (found < after.size() && after[found] != line)
            ++found;
        if (found == after.size()) {
            if (++skipped > 1)
                return false;
            continue;
        }
        a = found + 1;
    }
    return after.size() <= before.size() + 3; // at most a blank line, a section and its key
}

} // namespace

void checkSettingsRoundTrip(const std::string& bytes)
{
    platform::ProfileText text(bytes);
    // Compares lines and not bytes, so line ends may be written differently from how they came in.
    if (platform::ProfileText(text.bytes()).lines() != text.lines())
        fail("a settings file does not read back as it was written");
    // Section, key and value from the input, as the program may write them.
    const size_t third = bytes.size() / 3;
    // The last part takes the remainder: 10 bytes give 3 for the section, 3 for the key and 4 for
    // the value. The refused characters are those with a meaning of their own in a section or key
    // line.
    std::string section = settingsWord(std::string_view(bytes).substr(0, third), "[]");
    std::string key = settingsWord(std::string_view(bytes).substr(third, third), "=[;");
    const std::string value = settingsWord(std::string_view(bytes).substr(2 * third), "");
    // Section and key need a name, so empty ones get a fixed one. An empty value stays and must be
    // found again as empty, not as missing.
    if (section.empty())
        section = "Fuzz";
    if (key.empty())
        key = "Key";
    platform::ProfileText changed = text;
    changed.set(section, key, value);
    // Read from the written bytes and not asked of changed itself, so that writing and parsing are
    // both tested.
    const platform::ProfileText reread(changed.bytes());
    const std::optional<std::string> found = reread.find(section, key);
    if (!found || *found != value)
        fail("a written setting does not read back");
    if (!linesKept(text.lines(), reread.lines()))
        fail("writing a setting changed other lines of the file");
}

} // namespace lumbra::fuzz
