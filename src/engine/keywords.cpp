/*
 * Loads the keyword file into a full table, then filters it into the table of one dialect and
 * hashes that for lookup. All of it lives in the shared Bab: BabLoadKeyWords replaces the full
 * table, BuildKeyWordsForDialect derives the dialect's words and slots from it, and
 * SearchForKeyWord reads only the derived part. The order therefore matters: initialise, load,
 * build, search. In both tables index 0 holds a placeholder, which leaves 0 free to mean "not a
 * keyword" and "empty slot". Failures while loading are shown to the user and then raised.
 */
#include "engine/keywords.h"

#include "config.h"
#include "engine/dialect.h"
#include "engine/state.h"
#include "platform/ascii.h"
#include "platform/services.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"
#include "support/strings.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace lumbra::engine {

BabShared Bab;

using platform::MessageIcon;
using support::LineBreak;
using support::n;
using support::RaiseStatus;

namespace {

constexpr const char* KeyWordFileName = "BASICLAN.KEY";
constexpr std::string_view ClassCodes = "-CEMDBOPVX";
// Words up to this length are upper-cased on the stack.
constexpr size_t LongestKeyWord = 64;

// FNV-1a over the (upper-case) bytes.
size_t hashWord(std::string_view word)
{
    // Unsigned arithmetic wraps at 32 bits, which the hash relies on. Stored and searched words
    // must both be upper-cased before they come here, or equal words would land in different
    // slots.
    uint32_t hash = 2166136261u;
    for (char c : word) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// The placeholder at index 0. Its word is a single NUL byte, so the loader's "greater than the
// previous word" test works for the first entry without a special case and also turns away an
// empty word.
KeyWord sentinel()
{
    KeyWord entry;
    entry.KeyWord = std::string(1, '\0');
    return entry;
}

// Items of a list file: separated by commas or line ends, leading blanks
// skipped, an item in double quotes may hold commas.
class ItemReader {
public:
    explicit ItemReader(std::string text) : m_text(std::move(text)) {}

    // Skips blank lines; true when no entry follows.
    bool atEnd()
    {
        while (m_pos < m_text.size() && isBlankOrLineEnd(m_text[m_pos]))
            ++m_pos;
        return m_pos >= m_text.size();
    }

    std::string next()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
        std::string item;
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
            // Without a closing quote the item runs to the end of the text. With one, anything
            // between it and the next separator is dropped: "A,B" xyz, gives the item A,B.
            const size_t close = m_text.find('"', m_pos + 1);
            const size_t end = close == std::string::npos ? m_text.size() : close;
            item = m_text.substr(m_pos + 1, end - m_pos - 1);
            m_pos = end == m_text.size() ? end : end + 1;
            while (m_pos < m_text.size() && !isSeparator(m_text[m_pos]))
                ++m_pos;
        } else {
            const size_t start = m_pos;
            while (m_pos < m_text.size() && !isSeparator(m_text[m_pos]))
                ++m_pos;
            item = m_text.substr(start, m_pos - start);
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
                item.pop_back();
        }
        skipSeparator();
        return item;
    }

private:
    static bool isSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }
    static bool isBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void skipSeparator()
    {
        if (m_pos >= m_text.size())
            return;
        // CR LF counts as one separator; otherwise the LF would be read as an extra empty item.
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
    }

    std::string m_text;
    size_t m_pos = 0;
};

// Ends the load: RaiseStatus throws, so callers need no return after it. count is the entry's
// number from 1, not a line of the file, since blank lines are not counted.
[[noreturn]] void invalidEntry(const std::string& fileName, const char* check, int32_t count, const std::string& word)
{
    const std::string text = std::string("BabInit") + LineBreak + fileName + LineBreak + LineBreak + "Invalid " +
                             check + LineBreak + LineBreak + "Record=" + n(count) + " KeyWord=|" + word + "|";
    support::ShowMessage(text, MessageIcon::Stop);
    RaiseStatus(support::StatusInvalidData, static_cast<int16_t>(count));
}

std::string readKeyWordFile(const std::string& fileName)
{
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) {
        const std::string text =
            std::string("BabInit") + LineBreak + LineBreak + "File not found:" + LineBreak + fileName;
        support::ShowMessage(text, MessageIcon::Stop);
        RaiseStatus(static_cast<int16_t>(-support::StatusFileNotFound));
    }
    std::ifstream in(fileName, std::ios::binary);
    std::string bytes;
    // A directory can exist and even open as a stream on some platforms, so the file type is
    // tested as well as the stream. An empty regular file passes and gives an empty table.
    if (in && std::filesystem::is_regular_file(fileName, ec))
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || !std::filesystem::is_regular_file(fileName, ec) || in.bad()) {
        const std::string text = std::string("BabInit -- I/O Error") + LineBreak + LineBreak +
                                 "The following error occurred processing " + fileName + "." + LineBreak + LineBreak +
                                 "Path/File access error";
        support::ShowMessage(text, MessageIcon::Exclamation);
        RaiseStatus(static_cast<int16_t>(-support::StatusIOError));
    }
    return bytes;
}

// Returns false for a character that is no flag and leaves flag as it was. Only capitals are
// recognised, so the caller upper-cases first.
bool readFlag(char c, bool& flag)
{
    if (c == 'Y')
        flag = true;
    else if (c == '-' || c == 'N')
        flag = false;
    else
        return false;
    return true;
}

} // namespace

std::string FindKeyWordFile(const std::string& programDirectory)
{
    namespace fs = std::filesystem;
    const fs::path dir = programDirectory.empty() ? fs::path(".") : fs::path(programDirectory);
    const fs::path beside = dir / KeyWordFileName;
    const fs::path installed = dir / config::DataFolder / KeyWordFileName;
    std::error_code ec;
    // The file beside the program wins when both exist; the installed one is taken only when the
    // first is absent.
    if (!fs::exists(beside, ec) && fs::exists(installed, ec))
        return installed.lexically_normal().string();
    return beside.string();
}

void BabLoadKeyWords(const std::string& fileName)
{
    ItemReader items(readKeyWordFile(fileName));
    std::vector<KeyWord> table;
    table.reserve(701);
    table.push_back(sentinel());
    int32_t count = 0;
    while (!items.atEnd()) {
        KeyWord entry;
        entry.KeyWord = platform::upperAscii(items.next());
        entry.Dialect = items.next();
        // The padding lets an entry leave out trailing flags. "VY" becomes "VY------": class V,
        // Indent set, the other four off. An empty item gives class "-" with every flag off, and
        // flags[0] to flags[5] always exist.
        const std::string flags = platform::upperAscii(items.next()) + "------";
        ++count;
        if (count > MaxTokens)
            invalidEntry(fileName, "File sequence", count, entry.KeyWord);
        // Strictly ascending order also rules out duplicates, so a word has one entry with one set
        // of flags.
        if (!(entry.KeyWord > table.back().KeyWord))
            invalidEntry(fileName, "File sequence", count, entry.KeyWord);
        if (entry.Dialect.empty())
            invalidEntry(fileName, "Dialect", count, entry.KeyWord);
        if (ClassCodes.find(flags[0]) == std::string_view::npos)
            invalidEntry(fileName, "Class-code", count, entry.KeyWord);
        entry.Class = flags[0];
        if (!readFlag(flags[1], entry.Indent))
            invalidEntry(fileName, "Indent-flag", count, entry.KeyWord);
        if (!readFlag(flags[2], entry.Outdent))
            invalidEntry(fileName, "Outdent-flag", count, entry.KeyWord);
        if (!readFlag(flags[3], entry.ClassOverride))
            invalidEntry(fileName, "ClassOverride-flag", count, entry.KeyWord);
        if (!readFlag(flags[4], entry.KeepLeadingComments))
            invalidEntry(fileName, "KeepLeadingComments-flag", count, entry.KeyWord);
        if (!readFlag(flags[5], entry.ScanForVerb))
            invalidEntry(fileName, "ScanForVerb-flag", count, entry.KeyWord);
        table.push_back(std::move(entry));
    }
    // The new table goes in only after every entry has passed, so an error above leaves the
    // previous one untouched. Clearing CurrentDialect makes the next BuildKeyWordsForDialect
    // rebuild even for the same dialect; until then the derived table still holds the old words.
    Bab.AllKeyWords = std::move(table);
    Bab.AllKeyWordCount = static_cast<int16_t>(count);
    Bab.CurrentDialect.clear();
}

void BabInit()
{
    BabInit(FindKeyWordFile(platform::services().program.directory));
}

void BabInit(const std::string& keyWordFile)
{
    // A second call changes nothing but Status; it does not raise, and the given file is not read.
    if (Bab.Initialized) {
        support::Status = support::StatusAlreadyInitialized;
        return;
    }
    support::TraceScope trace(support::Log.LogTracePackage, "BabInit");
    support::LobWrite("basiclan -- source store, reader, tokenizer, keyword table, statement analysis");
    // Status is kept across StbInit so that the caller sees the value it had before.
    const int16_t status = support::Status;
    support::StbInit(); // may already have run at start-up
    support::Status = status;
    const bool fixUpTraps = Bab.FixUpTrapsEnabled; // may be set before the engine starts
    Bab = BabShared{};
    Bab.FixUpTrapsEnabled = fixUpTraps;
    // Set before loading because BuildKeyWordsForDialect refuses to run otherwise; the handler
    // below takes it back on failure.
    Bab.Initialized = true;
    try {
        BabLoadKeyWords(keyWordFile);
        BuildKeyWordsForDialect("4");
    } catch (...) {
        // A partial table would analyse files wrongly without a word: stay uninitialised.
        Bab = BabShared{};
        Bab.FixUpTrapsEnabled = fixUpTraps;
        throw;
    }
    support::LobWrite("Total KeyWords=" + n(Bab.AllKeyWordCount));
}

// Unlike BabInit, this also resets FixUpTrapsEnabled, so a caller that wants it must set it again.
void BabEnd()
{
    Bab = BabShared{};
}

bool BabIsInitialized()
{
    return Bab.Initialized;
}

void BuildKeyWordsForDialect(const std::string& dialect)
{
    support::TraceScope trace(support::Log.LogTracePackage, "BuildKeyWordsForDialect");
    if (!Bab.Initialized)
        RaiseStatus(support::StatusNotInitialized);
    const Dialect* row = FindDialect(dialect);
    if (row == nullptr)
        RaiseStatus(support::StatusInvalidArgument, 1);
    if (dialect == Bab.CurrentDialect)
        return;
    Bab.KeyWords.clear();
    Bab.KeyWords.reserve(Bab.AllKeyWords.size());
    Bab.KeyWords.push_back(sentinel());
    for (size_t i = 1; i < Bab.AllKeyWords.size(); ++i) {
        const KeyWord& entry = Bab.AllKeyWords[i];
        // One shared code is enough: an entry marked "34" belongs to a row whose KeyWordCodes are
        // "46" because of the 4, while an entry marked "3" does not.
        if (entry.Dialect == "*" || entry.Dialect.find_first_of(row->KeyWordCodes) != std::string::npos)
            Bab.KeyWords.push_back(entry);
    }
    Bab.CurrentDialect = dialect;
    Bab.CurrentDialectRow = row;
    Bab.KeyWordCount = static_cast<int16_t>(Bab.KeyWords.size() - 1);
    size_t slots = 64;
    // The size stays a power of two so that "& (slots - 1)" can stand for the remainder, and at
    // least four times the word count: 100 words give 512 slots. The empty slots this guarantees
    // are what ends the probing loops.
    while (slots < 4 * static_cast<size_t>(Bab.KeyWordCount))
        slots *= 2;
    Bab.KeyWordSlots.assign(slots, 0);
    for (int16_t i = 1; i <= Bab.KeyWordCount; ++i) {
        size_t slot = hashWord(Bab.KeyWords[static_cast<size_t>(i)].KeyWord) & (slots - 1);
        while (Bab.KeyWordSlots[slot] != 0)
            slot = (slot + 1) & (slots - 1);
        Bab.KeyWordSlots[slot] = i;
    }
    // Must come last, as the search needs the finished slots. The index is valid for this
    // dialect's table only, so it is looked up again at each rebuild.
    Bab.LetKeyWord = SearchForKeyWord("LET");
}

int16_t SearchForKeyWord(std::string_view word)
{
    if (word.empty() || Bab.KeyWordSlots.empty())
        return 0;
    char buffer[LongestKeyWord];
    std::string longWord;
    std::string_view w;
    // Words of usual length avoid an allocation per lookup; longer ones go through a string, so no
    // length is cut off or refused.
    if (word.size() <= LongestKeyWord) {
        for (size_t i = 0; i < word.size(); ++i)
            buffer[i] = platform::upperAscii(word[i]);
        w = std::string_view(buffer, word.size());
    } else {
        longWord = platform::upperAscii(word);
        w = longWord;
    }
    const size_t mask = Bab.KeyWordSlots.size() - 1;
    // Follows the same step as the insertion: from the hashed slot onward, wrapping at the end,
    // until the word or an empty slot turns up. An empty slot proves absence because entries are
    // never removed singly.
    for (size_t slot = hashWord(w) & mask;; slot = (slot + 1) & mask) {
        const int16_t index = Bab.KeyWordSlots[slot];
        if (index == 0)
            break;
        if (Bab.KeyWords[static_cast<size_t>(index)].KeyWord == w)
            return index;
    }
    return 0;
}

} // namespace lumbra::engine
