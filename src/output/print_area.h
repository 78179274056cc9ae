// The printer's page geometry: the printable area the printer reports, and the
// area inside the margins with the column width that follows from it.
#pragma once

#include "documents/settings_records.h"
#include "output/page_area.h"

#include <string>

namespace lumbra::output {

// The printer's printable area in twips: Left, Top, Width and Height are its
// scale; Right = Width - Left and Bottom = Height - Top. Only with a printer;
// a printer error sets Status to StatusAborted and leaves the area unchanged.
void SetPrinterDefaultArea(PageArea& area);

// The area inside the margins, and the column width of `columns` across it.
// Status is StatusInvalidData, with Reason 1 (width) or 2 (height), when the
// area is less than one inch wide or high; the area is filled in all the same.
void LmbbCalculateDisplayArea(PageArea& area, const PageArea& defaultArea, const documents::Margins& margins,
                              documents::ColumnSettings& columns);

// The smallest printable width and height the margins may leave: one inch.
inline constexpr float MinimumPrintExtent = 1440.0F;

// The narrowest column a listing can be printed in: 8 characters of the widest
// printer font of the source elements (0 before the printer's fonts were measured).
float MinimumColumnWidth();
inline constexpr int MinimumColumnCharacters = 8;

// Page Layout's messages for margins and columns that leave no room to print.
inline constexpr const char* MarginsTooWide = "Left/Right Margins too large.";
inline constexpr const char* MarginsTooHigh = "Top/Bottom Margins too large.";
inline constexpr const char* ColumnWidthTooSmall = "Column Width too small.";

// The start-up print area: the printer's default area, then the area inside
// the stored margins (Status and Reason cleared: only Print Setup tells the
// user about margins the printer cannot honour).
void ComputePrintArea();

// Why the current printer's margins and columns leave no room to print (one
// of Page Layout's messages); empty when they leave some. Status and Reason
// are left as they were.
std::string PrintAreaProblem();

} // namespace lumbra::output
