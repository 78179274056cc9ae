// The layout of one analysed record on a medium: indentation, line height,
// wrapping with continuation marks, cutting of tokens wider than a line,
// token backgrounds, procedure separators (screen) and connector lines.
// The record comes from LayoutSource(), its tokens' elements from
// Output().OutputClass; attributes and metrics from the settings and Output().
#pragma once

#include "engine/store.h"
#include "output/output_class.h"
#include "output/page_area.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumbra::output {

// The store records are laid out from: Output().Source, else the shown file's.
const engine::SourceStore& LayoutSource();

// A measurement that overflows counts as this wide, so the token is cut.
inline constexpr float OverflowWidth = 100000;
// The display picture draws nothing whose top lies below this.
inline constexpr float DisplayCoordinateLimit = 32766;

// IndentWidth = IndentAmount x IndentSize x level on the medium; Text = the token's text.
void ApplyIndentToToken(const engine::Token& token, int16_t level, float& indentWidth, std::string& text, int medium);

// The height of every output line of a record: the tallest LineHeight among the
// elements of its tokens (the scan stops once MaxFontHeight is reached).
void CalculateMaxTokenHeight(float& maxHeight, const OutputClassArray& outputClass, int medium, int32_t firstToken,
                             int32_t lastToken);

// Cuts the text into pieces each at most `width` wide in the attributes set on
// the medium's surface; a piece holds at least one character. A printer error
// sets Status to StatusAborted and leaves the pieces cut so far.
void SplitOutputToken(const std::string& tokenIn, std::vector<std::string>& pieces, float width, int medium);

// Lays out one record from area.Top; afterwards area.Top is the top of the next
// line and wraps the number of extra output lines the record took.
void DisplaySourceRecord(int16_t recordIndex, PageArea& area, int32_t& wraps);
// Where the printed layout needs a new column or page: the print driver's
// breaks (output::DriverPageBreaks), or a test's.
class PageBreaks {
public:
    virtual ~PageBreaks() = default;
    // The column break of the listing: the area moves to the next column or page.
    virtual void nextSourceColumn(PageArea& area, int16_t recordIndex) = 0;
    // The break on a contents page: a new contents page, Top below its heading.
    virtual void nextContentsPage(PageArea& area, int16_t& contentsPage, PrintMode mode) = 0;
};

// The printer instance: breaks through `breaks` to the next column or page where
// a line does not fit (source Mode) or to a new contents page (contents Modes);
// a printer error sets Status to StatusAborted and abandons the record.
void PrintSourceRecord(int16_t recordIndex, PageArea& area, int16_t& contentsPage, PrintMode mode, int32_t& wraps,
                       PageBreaks& breaks);

} // namespace lumbra::output
