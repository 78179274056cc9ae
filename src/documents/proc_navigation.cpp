// Navigation by procedure: the main window's procedure list and its two
// buttons, over the procedure index of the reading driver.
#include "documents/app_state.h"
#include "documents/reading_driver.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <algorithm>

namespace lumbra::documents {

using support::LineBreak;
using support::n;

namespace {

// The index of the last entry in vLmbProc. The cast turns an empty vector into -1, so a test such
// as i <= upperBound() fails for every index.
int16_t upperBound()
{
    return static_cast<int16_t>(Reading().vLmbProc.size() - 1);
}

// Lets an item beyond vLmbProc pass only if it is the MoreProcsItem and has an item before it,
// because cboProc_Click then reads entry index - 1.
void assertMoreItemStandsForProcs(const ProcListView& list, int index)
{
    if (list.text(index) == MoreProcsItem && index > 0)
        return;
    platform::MessageRequest request;
    request.text = std::string("cboProc_Click -- LMBR -- Assertion Failure") + LineBreak + LineBreak +
                   "ListIndex > UBound(vLmbProc) and either ListCount <= 2 or Value <> | ...|" + LineBreak +
                   "ListIndex =" + n(index) + LineBreak + "ListCount =" + n(list.count()) + LineBreak +
                   "UBound(vLmbProc) =" + n(upperBound()) + LineBreak + "Value =|" + list.text(index) + "|";
    request.icon = platform::MessageIcon::Exclamation;
    support::ShowMessage(request);
    support::RaiseStatus(static_cast<int16_t>(-support::StatusInternalError));
}

// Shows entry i: its record becomes the scroll bar's value, which redraws the display.
// While the file is read the maximum is an estimate and is raised to reach the
// record; once the end is known it is the last screenful's start and stays.
void showEntry(int i)
{
    ReadingShared& reading = Reading();
    const int16_t record = reading.vLmbProc[static_cast<size_t>(i)].Record;
    // The maximum is raised before scrolling so that the record lies within the bar's range: with
    // record 500 and maximum 400 it becomes 501.
    if (ScrollBarView* bar = reading.ScrollBar; bar != nullptr && App().InputFile && bar->maximum() < record + 1)
        bar->setMaximum(static_cast<int16_t>(record + 1));
    if (reading.Host != nullptr)
        reading.Host->scrollTo(record);
}

// Selects item i and shows it, as a choice in the list would.
void selectAndShow(int i)
{
    SelectProcSilently(i);
    cboProc_Click();
}

} // namespace

// The flag is down only during select(), so a cboProc_Click arriving from inside it would return
// without scrolling. The index is passed on unchecked.
void SelectProcSilently(int index)
{
    ReadingShared& reading = Reading();
    if (reading.ProcList == nullptr)
        return;
    reading.ProcComboClickEnabled = false;
    reading.ProcList->select(index);
    reading.ProcComboClickEnabled = true;
}

void cboProc_Click()
{
    ReadingShared& reading = Reading();
    // A lowered flag swallows one call and is raised again here, so the next choice works.
    if (!reading.ProcComboClickEnabled) {
        reading.ProcComboClickEnabled = true;
        return;
    }
    ProcListView* list = reading.ProcList;
    if (list == nullptr || list->selected() < 0)
        return;
    int i = list->selected();
    // The list may run one item past vLmbProc. With entries 0 to 3, item 4 is that item, and
    // reading goes on from the record of entry 3.
    if (i > upperBound()) {
        assertMoreItemStandsForProcs(*list, i);
        LmbbGetNextProc(reading.vLmbProc[static_cast<size_t>(i - 1)].Record);
        // Reading on can change the list. If it shrank from 5 items to 4, i drops from 4 to 3.
        i = std::min(i, list->count() - 1);
        SelectProcSilently(i);
    }
    if (i <= upperBound() && reading.vLmbProc[static_cast<size_t>(i)].Record > 0)
        showEntry(i);
    reading.ProcComboClickEnabled = true;
}

void cmdProcNext_Click()
{
    ReadingShared& reading = Reading();
    ProcListView* list = reading.ProcList;
    if (list == nullptr || list->count() == 0)
        return;
    const int last = list->count() - 1;
    const int current = list->selected();
    int target = last;
    // With nothing selected current is -1, so the target is item 0.
    if (current < last) {
        target = current + 1;
    } else if (list->text(last) == MoreProcsItem && last > 0) {
        LmbbGetNextProc(static_cast<int16_t>(reading.vLmbProc[static_cast<size_t>(last - 1)].Record + 1));
        target = list->count() - 1;
    } else {
        // The last item is already selected, so target stays equal to current and only the label
        // changes.
        const int16_t record = reading.vLmbProc[static_cast<size_t>(std::min<int>(current, upperBound()))].Record;
        LmbbGetNextProc(record);
        if (reading.RecordLabel != nullptr)
            reading.RecordLabel->show(RecordLabelText(record));
    }
    if (target != current) {
        selectAndShow(target);
        // This last is the count before selecting. The target may be the item past vLmbProc, hence
        // the bound, taken after cboProc_Click may have added entries.
        if (current < last && reading.RecordLabel != nullptr) {
            const int entry = std::min<int>(target, upperBound());
            reading.RecordLabel->show(RecordLabelText(reading.vLmbProc[static_cast<size_t>(entry)].Record));
        }
    }
    if (reading.Host != nullptr)
        reading.Host->setBusyPointer(false);
}

// Steps back from the record at the top of the display, not from the selected item; entry 0 stays
// at 0.
void cmdProcPrev_Click()
{
    ReadingShared& reading = Reading();
    if (reading.ProcList == nullptr || reading.ProcList->count() == 0)
        return;
    int16_t which = 0;
    LmbbFindRecordsProc(reading.TopRecord, which);
    if (which > 0)
        --which;
    selectAndShow(which);
}

void SelectProcOfTopRecord()
{
    ReadingShared& reading = Reading();
    if (reading.ProcList == nullptr)
        return;
    int16_t which = 0;
    LmbbFindRecordsProc(reading.TopRecord, which);
    // The selection follows the display silently, since a click would scroll away from the top
    // record. An index the list doesn't hold is skipped.
    if (which < reading.ProcList->count() && reading.ProcList->selected() != which)
        SelectProcSilently(which);
}

} // namespace lumbra::documents
