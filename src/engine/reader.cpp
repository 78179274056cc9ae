// The record reader: one line of the file becomes one record of the store.
#include "engine/reader.h"

#include "engine/keywords.h"
#include "engine/readerdetail.h"
#include "engine/state.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <algorithm>
#include <new>

namespace lumbra::engine {

namespace {

constexpr const char* InvalidRecordText = "???InvalidRecord???";
// Records are 16-bit, the end-of-file record included: the file's last line can
// be record 32766; a line with more after it stops one short, so that the
// substitute of the next line (which cannot be taken) and the end record fit.
constexpr int32_t MaxRecords = 32766;

// The blanks and tabs that end the line after its last token. A comment or a
// string literal left open runs to the end of the line and holds them itself.
std::string trailingSpace(std::string_view line, const Token& last)
{
    if (last.Class == TokenClass::Special && last.Detail == TokenDetail::BlankRecord)
        return {};
    if (!last.Text.empty() && (last.Text.back() == ' ' || last.Text.back() == '\t'))
        return {};
    const size_t end = line.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string() : std::string(line.substr(end + 1));
}

} // namespace

ReadResult readRecord(SourceFile& file, SourceStore& store)
{
    if (file.atEnd())
        return ReadResult::EndOfFile;
    if (store.RecordCount == 0)
        Bab.File.recordCounter = 0;
    int32_t& counter = Bab.File.recordCounter;
    std::string detail;
    bool failed = false;
    int32_t count = 0;
    try {
        const std::string_view line = file.readLine(static_cast<size_t>(MaxRecordLength));
        if (static_cast<int32_t>(line.size()) > MaxRecordLength)
            throw ReadFailure{"Record too big -- greater than" + support::n(MaxRecordLength) + " characters"};
        ExtractTokens(line, Bab.Scratch, count);
        AnalyzeTokens(Bab.Scratch, count);
        std::string trailing = trailingSpace(line, Bab.Scratch[static_cast<size_t>(count)]);
        Token& head = Bab.Scratch[1];
        if (head.Class == TokenClass::Special && head.Detail == TokenDetail::LabelDefinition && head.Text[0] <= '9' &&
            store.TokenCount > 0 && (store.Tokens[static_cast<size_t>(store.TokenCount)].Continued & ContinuedBit)) {
            // A continued statement carries no line number: a number starting the record is a literal.
            head.Class = TokenClass::Literal;
            head.Detail = TokenDetail::Number;
        }
        const int32_t first = store.TokenCount + 1;
        const int32_t last = first + count - 1;
        const int32_t limit = Bab.CurrentDialectRow != nullptr ? Bab.CurrentDialectRow->TokenLimit : MaxTokens;
        const bool tooManyLines = counter + 1 > (file.atEnd() ? MaxRecords : MaxRecords - 1);
        if (limit == 0 && tooManyLines)
            throw ReadFailure{"Too many lines -- more than" + support::n(MaxRecords)};
        if ((limit != 0 && last > limit) || tooManyLines)
            throw ReadFailure{"Too many tokens -- more than" + support::n(limit)};
        // One slot beyond the limit stays free for the substitute of a failing record.
        while (static_cast<int32_t>(store.Tokens.size()) <= last + 1) {
            // Without a limit the store grows with the file, by half of what it holds.
            const size_t grown =
                limit != 0 ? std::min<size_t>(store.Tokens.size() + TokenGrowth, static_cast<size_t>(limit) + 2)
                           : store.Tokens.size() + std::max<size_t>(TokenGrowth, store.Tokens.size() / 2);
            store.Tokens.resize(grown);
        }
        Record record;
        record.TrailingSpace = std::move(trailing);
        ++counter;
        growRecords(store.Records, counter, RecordGrowth);
        // The store's unused slots are empty, so swapping leaves the scratch tokens empty.
        for (int32_t k = 0; k < count; ++k)
            takeToken(store.Tokens[static_cast<size_t>(first + k)], Bab.Scratch[static_cast<size_t>(k) + 1]);
        count = 0;
        store.TokenCount = last;
        record.FirstToken = first;
        record.LastToken = last;
        store.Records[static_cast<size_t>(counter)] = std::move(record);
    } catch (const ReadFailure& failure) {
        failed = true;
        detail = failure.detail;
    } catch (const support::PlatformError& error) {
        failed = true;
        detail = error.text;
    } catch (const support::ApplicationError&) {
        failed = true;
        detail = "Unknown error";
    } catch (const std::bad_alloc&) {
        failed = true;
        detail = "Out of memory";
    }
    if (failed) {
        for (int32_t k = 1; k <= count && k < static_cast<int32_t>(Bab.Scratch.size()); ++k)
            resetToken(Bab.Scratch[static_cast<size_t>(k)]);
        substituteFailedRecord(file, store, detail);
    }
    if (file.atEnd()) {
        ++counter;
        growRecords(store.Records, counter, 1);
        store.Records[static_cast<size_t>(counter)] = Record{};
    }
    store.RecordCount = static_cast<int16_t>(counter);
    return failed ? ReadResult::Failed : ReadResult::Read;
}

void substituteFailedRecord(SourceFile& file, SourceStore& store, const std::string& detail)
{
    int32_t& counter = Bab.File.recordCounter;
    const std::string message = "The following error occured reading record:" + support::n(counter + 1) + ". " +
                                "Remainder of file not processed." + support::LineBreak + support::LineBreak + detail;
    support::ShowMessage(message, platform::MessageIcon::Exclamation);
    const int32_t index = store.TokenCount + 1;
    if (static_cast<int32_t>(store.Tokens.size()) <= index)
        store.Tokens.resize(static_cast<size_t>(index) + 1);
    Token& token = store.Tokens[static_cast<size_t>(index)];
    token = Token{};
    token.Class = TokenClass::Invalid;
    token.Text = InvalidRecordText;
    store.TokenCount = index;
    ++counter;
    growRecords(store.Records, counter, 1);
    Record record;
    record.FirstToken = index;
    record.LastToken = index;
    store.Records[static_cast<size_t>(counter)] = record;
    support::Status = support::StatusInvalidData;
    support::Reason = 0;
    file.stopReading();
}

void ReadRecordExtractTokens(SourceFile& file, SourceStore& store)
{
    if (readRecord(file, store) == ReadResult::EndOfFile)
        support::Status = support::StatusEndOfFile;
}

} // namespace lumbra::engine
