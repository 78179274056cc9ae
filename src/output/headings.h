// Page headings: starting a page (ending the previous one, counting it,
// noticing Cancel) and the heading block in the Page Heads print attributes:
// an optional line, the file name with its date, the page number with the
// print time, and a centred caption.
#pragma once

#include "output/print_driver.h"
#include "output/surface.h"

#include <cstdint>
#include <string>

namespace lumbra::output {

// The headings of the four kinds of page; y returns the top of the text below.
void PrintHeadingSource(float& y, int16_t RecordIndex);
void PrintHeadingProcContents(float& y, int16_t& ContentsPage);
void PrintHeadingProject(float& y);
void PrintHeadingProjectProcContents(float& y);

// Starts the page, tells the printer its kind and prints the heading block.
void PrintHeading(float& y, const HeadingLines& Lines, PageKind Kind = PageKind::Listing);

// The line builders; W is PrintArea.Width, measured in the Page Heads attributes.
void PrintHeadingFormatFileNameAndFileDate(std::string& Line);
void PrintHeadingFormatPageNumberAndPrintTime(std::string& Line, bool AsRoman, int16_t Page);
void PrintHeadingCenterText(const std::string& Text, std::string& Line);

// "Page 7", "Page xiv": the page text of a heading. Roman numerals go on past
// 99 as usual (c, ci, ... mmmcmxcix); from 4000 on the page shows in digits.
std::string PageText(int16_t Page, bool AsRoman);
std::string RomanNumeral(int value);

} // namespace lumbra::output
