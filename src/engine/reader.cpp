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

}  // namespace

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
        Token& head = Bab.Scratch[1];
        if (head.Class == TokenClass::Special && head.Detail == TokenDetail::LabelDefinition &&
            head.Text[0] <= '9' && store.TokenCount > 0 &&
            (store.Tokens[static_cast<size_t>(store.TokenCount)].Continued & ContinuedBit)) {
            // A continued statement carries no line number: a number starting the record is a literal.
            head.Class = TokenClass::Literal;
            head.Detail = TokenDetail::Number;
        }
        const int32_t first = store.TokenCount + 1;
        const int32_t last = first + count - 1;
        if (last > MaxTokens || counter + 1 > (file.atEnd() ? MaxRecords : MaxRecords - 1))
            throw ReadFailure{"Too many tokens -- more than" + support::n(MaxTokens)};
        // One slot beyond the limit stays free for the substitute of a failing record.
        while (static_cast<int32_t>(store.Tokens.size()) <= last + 1) {
            const size_t grown = std::min<size_t>(store.Tokens.size() + TokenGrowth, MaxTokens + 2);
            store.Tokens.resize(grown);
        }
        ++counter;
        growRecords(store.Records, counter, RecordGrowth);
        // The store's unused slots are empty, so swapping leaves the scratch tokens empty.
        for (int32_t k = 0; k < count; ++k)
            takeToken(store.Tokens[static_cast<size_t>(first + k)], Bab.Scratch[static_cast<size_t>(k) + 1]);
        count = 0;
        store.TokenCount = static_cast<int16_t>(last);
        Record record;
        record.FirstToken = static_cast<int16_t>(first);
        record.LastToken = static_cast<int16_t>(last);
        store.Records[static_cast<size_t>(counter)] = record;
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
    store.TokenCount = static_cast<int16_t>(index);
    ++counter;
    growRecords(store.Records, counter, 1);
    Record record;
    record.FirstToken = static_cast<int16_t>(index);
    record.LastToken = static_cast<int16_t>(index);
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

}  // namespace lumbra::engine
