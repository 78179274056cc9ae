/*
 * Works out where on the paper a listing may go. The printer's scale gives the default area, the
 * margins cut the print area out of it, and the columns share what is left. Results go into the
 * caller's structures, while problems are reported through the global Status and Reason.
 */
#include "output/print_area.h"

#include "documents/settings_records.h"
#include "output/output_state.h"
#include "support/status.h"

#include <algorithm>

namespace lumbra::output {

using support::Reason;
using support::Status;

void SetPrinterDefaultArea(PageArea& area)
{
    if (!documents::Settings().PrinterAvailable || Output().Printer == nullptr)
        return;
    try {
        Surface& printer = *Output().Printer;
        // Filled in a local first, so that an error halfway through the queries cannot leave the
        // caller's area half changed.
        PageArea measured;
        measured.Left = printer.scaleLeft();
        measured.Top = printer.scaleTop();
        measured.Width = printer.scaleWidth();
        measured.Height = printer.scaleHeight();
        measured.Right = measured.Width - measured.Left;
        measured.Bottom = measured.Height - measured.Top;
        area = measured;
    } catch (const support::PlatformError&) {
        Status = support::StatusAborted;
    }
}

void LmbbCalculateDisplayArea(PageArea& area, const PageArea& defaultArea, const documents::Margins& margins,
                              documents::ColumnSettings& columns)
{
    if (!documents::Settings().PrinterAvailable)
        return;
    // Margins count from the full Width and Height: Width 12000 with side margins of 1000 gives
    // Left 1000, Right 11000 and Width 10000.
    area.Bottom = defaultArea.Height - margins.Bottom;
    area.Left = margins.Left;
    area.Right = defaultArea.Width - margins.Right;
    area.Top = margins.Top;
    area.Width = area.Right - area.Left;
    area.Height = area.Bottom - area.Top;

    // A count below 1 is taken as one column, which also avoids dividing by zero. Two columns with
    // spacing 400 in a width of 10000 are (10000 - 400) / 2 = 4800 wide.
    const int16_t count = columns.Columns > 0 ? columns.Columns : int16_t{1};
    columns.ColumnWidth =
        (area.Width - static_cast<float>(count - 1) * columns.ColumnSpacing) / static_cast<float>(count);

    // Width is tested first, so Reason is 1 when both are too small. Status is not cleared on
    // success: a caller that tests it has to clear it beforehand.
    Reason = 0;
    if (area.Width < MinimumPrintExtent)
        Reason = 1;
    else if (area.Height < MinimumPrintExtent)
        Reason = 2;
    if (Reason != 0)
        Status = support::StatusInvalidData;
}

float MinimumColumnWidth()
{
    float widest = 0;
    for (const int element : {documents::Comments, documents::Identifiers, documents::KeyWords, documents::Literals})
        widest = std::max(widest, documents::Settings().Elements[element].Attributes[documents::Print].CharWidth);
    return MinimumColumnCharacters * widest;
}

void ComputePrintArea()
{
    OutputShared& out = Output();
    SetPrinterDefaultArea(out.PrinterDefaultArea);
    LmbbCalculateDisplayArea(out.PrintArea, out.PrinterDefaultArea, documents::Settings().Margins,
                             documents::Settings().ColumnSettings[documents::Print]);
    // This also drops a StatusAborted from the printer query, which PrintAborted() would otherwise
    // take for a cancelled print.
    Status = 0;
    Reason = 0;
}

std::string PrintAreaProblem()
{
    const documents::SettingsState& settings = documents::Settings();
    // A copy, because the calculation writes ColumnWidth and this check must not change the
    // settings.
    documents::ColumnSettings columns = settings.ColumnSettings[documents::Print];
    PageArea area;
    const int16_t status = Status;
    const int16_t reason = Reason;
    Status = 0;
    LmbbCalculateDisplayArea(area, Output().PrinterDefaultArea, settings.Margins, columns);
    const bool invalid = Status == support::StatusInvalidData;
    const int16_t tooSmall = Reason;
    Status = status;
    Reason = reason;
    if (invalid)
        return tooSmall == 1 ? MarginsTooWide : MarginsTooHigh;
    // The test against 0 is needed on its own: before the fonts are measured the minimum is 0 and
    // would let a zero width through.
    if (!(columns.ColumnWidth > 0) || columns.ColumnWidth < MinimumColumnWidth())
        return ColumnWidthTooSmall;
    return {};
}

} // namespace lumbra::output
