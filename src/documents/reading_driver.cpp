/*
 * Source text is pulled into the shared store one parse unit at a time, and the procedure index
 * grows from the first record of each unit. LmbbParseRecord drives the loop: it calls readOneUnit
 * until the target record, the end record or a cancel is reached, and finishReading then lets go
 * of the input. LmbbGetNextProc builds on it, moving one record at a time until a procedure head
 * turns up. The input file and the store live in App(), the index, views and flags in Reading().
 * Host events may run between units and close the file, so readOneUnit looks at the input again
 * after yielding.
 */
#include "documents/reading_driver.h"

#include "documents/app_state.h"
#include "documents/settings.h"
#include "engine/analysis.h"
#include "engine/state.h"
#include "engine/store.h"
#include "platform/ascii.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <algorithm>

namespace lumbra::documents {

using engine::SourceStore;
using support::Log;
using support::n;

namespace {

ReadingShared readingShared;

constexpr int16_t FarAheadRecords = 25; // a target this far ahead shows the progress at once
constexpr const char* TabBlanks = "        ";

void yieldToEvents()
{
    if (Reading().Host != nullptr)
        Reading().Host->processEvents();
}

void showProgress(RecordLabelView* label, int16_t record)
{
    if (label != nullptr)
        label->show(RecordLabelText(record));
}

// Each tab in the record's own indentation becomes exactly eight blanks.
void expandTabs(SourceStore& store, int32_t record)
{
    const int32_t first = store.Records[static_cast<size_t>(record)].FirstToken;
    if (first <= 0)
        return;
    std::string& space = store.Tokens[static_cast<size_t>(first)].LeadingSpace;
    if (space.find('\t') == std::string::npos)
        return;
    std::string expanded;
    // The replacement ignores the column: a blank followed by a tab becomes nine blanks, not
    // eight.
    for (const char c : space)
        expanded += c == '\t' ? std::string(TabBlanks) : std::string(1, c);
    space = std::move(expanded);
}

// The statement that begins in record r; null when none does.
const engine::Statement* statementOf(const SourceStore& store, int32_t r)
{
    if (r < 1 || r > store.RecordCount)
        return nullptr;
    const engine::Record& record = store.Records[static_cast<size_t>(r)];
    // A record whose FirstStatement is 0 falls back to its LastStatement, so the result may have
    // begun in an earlier record. A caller that needs a statement starting here must test
    // FirstStatement too, as LmbbGetNextProc does.
    const int32_t s = record.FirstStatement != 0 ? record.FirstStatement : record.LastStatement;
    if (s < 1 || s > store.StatementCount)
        return nullptr;
    return &store.Statements[static_cast<size_t>(s)];
}

// A null statement counts as having no flags, so results of statementOf can be passed in
// unchecked.
bool hasFlag(const engine::Statement* statement, int32_t flag)
{
    return statement != nullptr && (statement->Flags & flag) != 0;
}

// The name of the entry that the unit beginning at firstNew starts; empty for none.
std::string entryNameOfUnit(const SourceStore& store, int32_t firstNew)
{
    const engine::Statement* statement = statementOf(store, firstNew);
    if (statement == nullptr)
        return {};
    if (hasFlag(statement, engine::StatementFlags::ProcedureHead)) {
        // A comment can carry the head flag of the procedure it belongs to. The name is then taken
        // from the statement of the record in TiedTo; a TiedTo out of range gives null and no
        // name.
        if (statement->Class == engine::StatementClass::CommentStatement)
            statement = statementOf(store, store.Records[static_cast<size_t>(firstNew)].TiedTo);
        if (statement == nullptr || statement->Verb == 0)
            return {};
        // The name follows the verb, or comes one token later for PROPERTY: with the verb of
        // "Property Get Size" at token 40, the name is token 42.
        int32_t nameToken = statement->Verb + 1;
        if (platform::equalsIgnoringCase(store.Tokens[static_cast<size_t>(statement->Verb)].Text, "PROPERTY"))
            ++nameToken;
        if (nameToken > store.TokenCount)
            return {};
        return store.Tokens[static_cast<size_t>(nameToken)].Text;
    }
    const bool formDefinition = hasFlag(statement, engine::StatementFlags::FormDefinition);
    if (firstNew == 1 && formDefinition)
        return Settings().ViewOptions[Display].FormDef ? FormDefinitionEntry : std::string();
    // Declarations start at record 1 when no form definition opens the file, otherwise at the
    // first unit after it. With form definition records 1 to 30, the unit at 31 gets the entry,
    // unless it is a procedure head, which was handled above.
    if (firstNew == 1 ||
        (!formDefinition && hasFlag(statementOf(store, firstNew - 1), engine::StatementFlags::FormDefinition)))
        return DeclarationsEntry;
    return {};
}

void addEntry(const std::string& name, int16_t record)
{
    ReadingShared& reading = Reading();
    // Record 0 marks the initial empty entry, which the first real entry overwrites; later ones
    // are appended. back() relies on the index never being empty.
    if (reading.vLmbProc.back().Record != 0)
        reading.vLmbProc.emplace_back();
    ProcEntry& entry = reading.vLmbProc.back();
    entry = ProcEntry{};
    entry.Name = name;
    entry.Record = record;
    if (ProcListView* list = reading.ProcList) {
        // The placeholder has to stay the last item, so it is taken off before the name goes in
        // and added again after it.
        if (list->count() > 0 && list->text(list->count() - 1) == MoreProcsItem)
            list->removeLast();
        list->addItem(name);
        list->addItem(MoreProcsItem);
    }
}

// The file has been read to its end record: no procedures remain to be found.
void finishReading()
{
    ReadingShared& reading = Reading();
    AppShared& app = App();
    // This must be asked before the reset below discards the file. A null InputFile then tells the
    // other functions that nothing is left to read.
    if (app.InputFile && app.InputFile->stoppedEarly())
        app.InputIncomplete = true;
    app.InputFile.reset();
    ProcListView* list = reading.ProcList;
    if (list == nullptr || list->count() == 0 || list->text(list->count() - 1) != MoreProcsItem)
        return;
    // The selection is taken before the removal. If item 4 of 5 (from 0) was the placeholder, the
    // count drops to 4 and item 3 is selected instead, without navigating.
    const int selected = list->selected();
    list->removeLast();
    if (selected >= list->count() && list->count() > 0)
        SelectProcSilently(list->count() - 1);
}

// An empty file gives no record at all: the end record alone stands for it.
void appendEndRecordIfMissing(SourceStore& store)
{
    if (store.RecordCount > 0 && IsEndRecord(store.RecordCount))
        return;
    const int32_t next = store.RecordCount + 1;
    engine::growRecords(store.Records, next, 1);
    store.Records[static_cast<size_t>(next)] = engine::Record{};
    store.RecordCount = static_cast<int16_t>(next);
}

[[noreturn]] void readAfterEnd(int16_t target)
{
    support::ShowMessage(std::string("LmbbParseRecord") + support::LineBreak + support::LineBreak +
                             "Trying to read Record # " + n(target) + " after EOF.",
                         platform::MessageIcon::Exclamation);
    support::RaiseStatus(support::StatusInternalError);
}

// Reads one parse unit and files what it brought; false when nothing can be read.
bool readOneUnit(RecordLabelView* label)
{
    ReadingShared& reading = Reading();
    AppShared& app = App();
    SourceStore& store = app.Store;
    // Both starts are taken before parsing, because the parser appends to the store and the steps
    // below handle only what is new.
    const int32_t firstNew = store.RecordCount + 1;
    const int32_t firstToken = store.TokenCount + 1;
    engine::Bab.IndentProcedureBodies = Settings().IndentProcedureBodies; // taken at the file's first unit
    engine::Bab.IndentCase = Settings().Layout.IndentCase;
    engine::Bab.Directives = Settings().Layout.Directives;
    engine::BabParseRecord(*app.InputFile, store);
    // Reaching the end of the file is a normal outcome here; any other status is left for the
    // caller.
    if (support::Status == support::StatusEndOfFile)
        support::Status = 0;
    if (app.InputFile->atEnd())
        appendEndRecordIfMissing(store);
    for (int32_t r = firstNew; r <= store.RecordCount; ++r)
        expandTabs(store, r);
    if (reading.ClassifyTokens && store.TokenCount >= firstToken)
        reading.ClassifyTokens(firstToken, store.TokenCount);
    // Only the unit's first record is examined, so a unit adds at most one index entry however
    // many records it brought.
    if (store.RecordCount >= firstNew) {
        const std::string name = entryNameOfUnit(store, firstNew);
        if (!name.empty())
            addEntry(name, static_cast<int16_t>(firstNew));
    }
    if (++reading.UnitsRead % ProgressEvery == 0)
        showProgress(label, store.RecordCount);
    if (!reading.ReadWithoutEvents) {
        yieldToEvents();
        // An event may have closed the file meanwhile.
        if (!app.InputFile && !IsEndRecord(store.RecordCount))
            return false;
    }
    // A unit that brought no record ends the caller's loop, which would otherwise repeat without
    // progress.
    return store.RecordCount >= firstNew;
}

} // namespace

std::string RecordLabelText(int32_t record)
{
    return "Record:" + n(record);
}

ReadingShared& Reading()
{
    return readingShared;
}

bool IsEndRecord(int16_t r)
{
    const SourceStore& store = App().Store;
    return r >= 1 && r <= store.RecordCount && engine::isEndOfFileRecord(store.Records[static_cast<size_t>(r)]);
}

void LmbbParseRecord(int16_t& Target, RecordLabelView* Label)
{
    support::TraceScope trace(Log.LogTraceApp, "LmbbParseRecord");
    ReadingShared& reading = Reading();
    AppShared& app = App();
    SourceStore& store = app.Store;
    // Remembered now because Target is overwritten with a record number further down.
    const bool toEnd = Target == -1;
    if (store.RecordCount == 0)
        reading.UnitsRead = 0;

    // Nothing needs reading here: the target is already in the store, or the whole file was read
    // before.
    if (toEnd ? !app.InputFile : Target <= store.RecordCount) {
        if (!reading.ReadWithoutEvents)
            yieldToEvents();
        // Also when the file was read before: the last record before the end record.
        if (toEnd)
            Target = static_cast<int16_t>(std::max(0, store.RecordCount - 1));
    } else {
        if (!app.InputFile || (store.RecordCount > 0 && IsEndRecord(store.RecordCount)))
            readAfterEnd(Target);
        // With 100 records read, a target of 126 shows the progress at once, while 125 waits for
        // the regular interval.
        if (toEnd || Target > store.RecordCount + FarAheadRecords)
            showProgress(Label, store.RecordCount);
        bool more = true;
        // At least one unit is read even when a cancel is already pending; the flag is tested
        // after each unit.
        do
            more = readOneUnit(Label);
        while (more && (toEnd || store.RecordCount < Target) && !IsEndRecord(store.RecordCount) &&
               !reading.CancelRequest);
        if (IsEndRecord(store.RecordCount))
            finishReading();
        // If the end record is 321, a target of 500 comes back as 320. A target that was reached
        // stays unchanged.
        if (toEnd || Target > store.RecordCount)
            Target = static_cast<int16_t>(std::max(0, store.RecordCount - 1));
    }
    if (reading.CancelRequest)
        support::Status = support::StatusAborted;
}

void LmbbGetNextProc(int16_t StartRecord)
{
    support::TraceScope trace(Log.LogTraceApp, "LmbbGetNextProc");
    ReadingShared& reading = Reading();
    NavigationHost* host = reading.Host;
    if (host != nullptr) {
        host->disableControls();
        host->setBusyPointer(true);
    }
    const SourceStore& store = App().Store;
    int16_t record = StartRecord;
    int16_t lastShown = record;
    // Both the normal exit and the exception path run this, so the controls never stay disabled
    // after a failed read.
    const auto restore = [host] {
        if (host != nullptr) {
            host->enableControls();
            host->setBusyPointer(false);
        }
    };
    try {
        // A start at or after the end record has nothing left to search.
        while (!IsEndRecord(record) && (record < store.RecordCount || App().InputFile)) {
            if (record - lastShown > 50) {
                showProgress(reading.RecordLabel, record);
                lastShown = record;
            }
            ++record;
            // LmbbParseRecord may lower its argument, so it gets a copy and record can still be
            // compared with RecordCount.
            int16_t target = record;
            LmbbParseRecord(target, reading.RecordLabel);
            if (record > store.RecordCount) // cancelled before the record was read
                break;
            // FirstStatement must be set so that a later record of the same head, found through
            // LastStatement, does not stop the search.
            if (hasFlag(statementOf(store, record), engine::StatementFlags::ProcedureHead) && !IsEndRecord(record) &&
                store.Records[static_cast<size_t>(record)].FirstStatement != 0)
                break;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void LmbbFindRecordsProc(int16_t Record, int16_t& Which)
{
    const std::vector<ProcEntry>& index = Reading().vLmbProc;
    // The search runs backwards over entries in ascending record order. With entries at 1, 31 and
    // 80, record 50 gives index 1; entry 0 is the answer when no other fits.
    Which = static_cast<int16_t>(index.size() - 1);
    while (Which > 0 && index[static_cast<size_t>(Which)].Record > Record)
        --Which;
}

void ResetProcedureIndex()
{
    ReadingShared& reading = Reading();
    // One empty entry is kept because addEntry and LmbbFindRecordsProc need a non-empty index.
    reading.vLmbProc.assign(1, ProcEntry{});
    reading.TopRecord = 0;
    reading.BottomRecord = 0;
    reading.UnitsRead = 0;
    if (reading.ProcList != nullptr)
        reading.ProcList->clear();
}

} // namespace lumbra::documents
