// The printer's page geometry: the printable area the printer reports, and the
// area inside the margins with the column width that follows from it.
#pragma once

#include "documents/settings_records.h"
#include "output/page_area.h"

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

}  // namespace lumbra::output
