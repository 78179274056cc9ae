// Line numbers: each source line's number, right-aligned in a gutter left of
// the connector room, in the Page Heads attributes of the medium. The area the
// records are laid out in starts right of the gutter and the connector room.
#pragma once

#include <cstdint>
#include <string>

namespace lumbra::output {

// The gutter holds at least this many digits: on the screen the file may not be
// read to its end, and 9999 lines cover nearly every module without the gutter
// widening while reading.
inline constexpr int MinimumLineNumberDigits = 4;

// The digits of the widest number up to the last record: its own, at least MinimumLineNumberDigits.
int LineNumberDigits(int16_t lastRecord);

// The width left of the connector room on the medium: the widest number of the
// records read so far in Page Heads, and one spacing unit clear of what follows;
// 0 when the medium shows no line numbers. Leaves the Page Heads attributes set.
float LineNumberGutter(int medium);

// The width of a number in Page Heads, from the digit widths the last
// LineNumberGutter of the medium measured: no text is measured per line.
float LineNumberWidth(int medium, const std::string& number);

// Where the records' text starts on the medium, measured from the left edge of
// the listing: the gutter, then the connector room when connectors are drawn.
float TextStartOffset(int medium);

// The right edge of the numbers for records laid out from textLeft.
float LineNumberRight(int medium, float textLeft);

} // namespace lumbra::output
