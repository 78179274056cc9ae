// Connector lines: a vertical line one connector step left of the first
// character of the line that opens a block, down to the line that closes it,
// with a short horizontal stub to each of the block's opening, middle (Else)
// and closing keywords. The slot table (Output().Connectors) carries open
// blocks from one record, screenful, column and page to the next.
#pragma once

#include "documents/settings_records.h"
#include "output/page_area.h"

#include <cstdint>

namespace lumbra::output {

// Every slot inactive; the table keeps its size.
void ResetConnectors();

// A new screenful, column or page begins: the open connectors of levels 1 to
// level + 1 restart at the top of the area, at their offset from its left edge.
void ControlLinesAtTop(int medium, const PageArea& area, int16_t level);

// A screenful begins at record first: the table is emptied and the blocks open
// there get their slots from the lines that opened them (a middle line such as
// Else continues its block's line), with their lines starting at the area's
// top. A screen therefore looks the same however it was reached.
void restartConnectorsAt(int medium, const PageArea& area, int16_t first, const documents::FormatOptions& fmt);

// The record's first statement opens and/or closes a block: draw what it ends,
// start what it opens, and the stub from the connector to xToken.
void ControlLinesInBody(int medium, const PageArea& area, int16_t level, const PageArea& nextArea, int32_t wraps,
                        int32_t recordIndex, float xToken, const documents::FormatOptions& fmt);

// The open connectors of levels 1 to level run down to bottom.
void ControlLinesAtBottom(int medium, float bottom, int16_t level);

} // namespace lumbra::output
