// The reading driver and the procedure index: a source file is read one parse
// unit at a time, as far as the display or the printer needs it, and while it
// is read the index of its form definition, declarations and procedures grows
// together with the main window's procedure list (one more item " ..." stands
// for the procedures not found yet).
#pragma once

#include "documents/navigation_views.h"
#include "documents/settings_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumbra::documents {

// One entry of the procedure index.
struct ProcEntry {
    std::string Name;         // the procedure's name, "(Form Definition)" or "<Declarations>"
    int16_t Record = 0;       // first record of the entry's listing; 0 in the empty entry
    int16_t PrintedPage = 0;  // page where the listing began in the last print
    PerMedium<bool> Selected; // chosen for printing, per medium
    float PrintedTop = 0;     // where on PrintedPage (twips), for a PDF's links
};

inline constexpr const char* FormDefinitionEntry = "(Form Definition)";
inline constexpr const char* DeclarationsEntry = "<Declarations>";
inline constexpr const char* MoreProcsItem = " ...";
inline constexpr int ProgressEvery = 50; // parse units between two progress texts

struct ReadingShared {
    std::vector<ProcEntry> vLmbProc = std::vector<ProcEntry>(1); // from 0; always at least one entry
    bool ReadWithoutEvents = false;                              // a scroll step: reading does not let events run
    bool CancelRequest = false;                                  // Cancel of the print status window; reading stops
    bool ProcComboClickEnabled = true;                           // false while the program changes the list's selection
    int16_t TopRecord = 0;    // first record (or project line) shown; 0 = nothing shown
    int16_t BottomRecord = 0; // last record (or project line) drawn
    int32_t UnitsRead = 0;    // progress counter of parse units

    // The main window's controls; null ones are skipped (command line, tests).
    ProcListView* ProcList = nullptr;
    RecordLabelView* RecordLabel = nullptr;
    ScrollBarView* ScrollBar = nullptr;
    NavigationHost* Host = nullptr;
    // Gives the new tokens first..last their output elements (installed by the output layer).
    std::function<void(int32_t first, int32_t last)> ClassifyTokens;
};

ReadingShared& Reading();

// Reads parse units until RecordCount reaches Target, or to the end for -1.
// On return Target is the last record that exists when the end or a cancel
// stopped the reading below it (for -1: the last record before the end record).
// The record label's text for a record number: "Record: 21", one form for every writer.
std::string RecordLabelText(int32_t record);

// Label shows the progress; null for none. A cancel sets Status to StatusAborted.
void LmbbParseRecord(int16_t& Target, RecordLabelView* Label);

// Reads on from StartRecord to the next record that begins a procedure's
// listing, or to the end of the file.
void LmbbGetNextProc(int16_t StartRecord);

// The index of the last entry whose Record is not above Record; 0 when none is.
void LmbbFindRecordsProc(int16_t Record, int16_t& Which);

// A new file: the one empty entry, an empty list, nothing shown.
void ResetProcedureIndex();

// The end record closes the file: true when record r exists and is it.
bool IsEndRecord(int16_t r);

// Procedure navigation of the main window.
void cboProc_Click(); // the list's selection event
void cmdProcNext_Click();
void cmdProcPrev_Click();

// After a display: the entry that holds TopRecord is selected without navigating.
void SelectProcOfTopRecord();

// Selects item i of the list while ProcComboClickEnabled is cleared.
void SelectProcSilently(int index);

} // namespace lumbra::documents
