// The print driver: one printer document per file, walked record by record
// (the whole file or the selected procedures), laid out by the printer
// instance of the line layout, in columns with procedure breaks, separators
// and the orphan rule; the page count that headings and contents pages use.
#pragma once

#include "output/layout.h"
#include "output/page_area.h"
#include "support/status.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumbra::output {

// Heading lines 1 to 3 of one kind of page (index 0 unused).
using HeadingLines = std::array<std::string, 4>;

struct PrintShared {
    int16_t PageNumber = 0;   // pages started in the current document; 0 before the first
    int16_t ColumnNumber = 0; // current column on the page, from 1
    float XColumn = 0;        // left edge of the current column
    float XOffset = 0;        // column edge to text start: the connector room
    float LeftMostX = 0;      // text start of the first column
    float TopMostY = 0;       // top of the columns on the current page, below the heading

    // Each kind of page keeps its heading lines from page to page.
    HeadingLines SourceHeading;
    HeadingLines ContentsHeading;
    HeadingLines ProjectHeading;
    HeadingLines ProjectContentsHeading;
    std::string PrintedText; // "Printed: date time", built when a page 1 is formatted
    float PrintedWidth = 0;

    // The print-status window's label; installed by the windows, empty = not shown.
    std::function<void(const std::string& text)> ShowStatus;
    // The files each ended document was written to (PDF), or the print jobs it
    // became ("QUEUE: job N: NAME"); read and cleared by the caller.
    std::vector<std::string> DocumentsWritten;
    // Why the current document failed (the printer's message, or that the file
    // was not read to its end); empty while it has not. Cleared as a document begins.
    std::string Failure;
};

PrintShared& Printing();

// Status is StatusAborted: Cancel or a printer error ended the document.
bool PrintAborted();

// A printer error (482) ends the document: Status becomes StatusAborted and the
// first such error's text is kept in Failure. Any other error passes on.
void NotePrinterError(const support::PlatformError& error);

// Runs body; a printer error ends it through NotePrinterError.
template <typename Body> void AbortOnPrinterError(Body&& body)
{
    try {
        body();
    } catch (const support::PlatformError& e) {
        NotePrinterError(e);
    }
}

// The working area of a print command: PrintArea's Bottom, Height, Right and
// Width; Left and Top are set by the walk.
PageArea WorkingArea();

// The status-window text, when a status window is installed.
void ShowPrintStatus(const std::string& text);

// Prints the current file as one document: the project file, or the listing
// (whole or the selected procedures), then the contents pages when wanted.
// Area carries PrintArea's Bottom, Height, Right and Width.
void PrintFile(PageArea& Area, bool ProcSelected, bool WantContents, bool AllFiles);

// The frame of every printer document: the page count from 0, the display
// idle, the print time, the document's name (a PDF's file name: the name of
// the file printed, without its folders, and suffix); and its end, which
// throws a cancelled or failed document away, and a document of a file that
// could not be read to its end too (a listing cut short is not written).
void BeginPrintDocument(const std::string& fileName, const std::string& suffix = {});
void EndPrintDocument();

// The two walks of a source file.
void PrintSourceFileWholeFile(PageArea& Area);
void PrintSourceFileSelectedProcs(PageArea& Area);

// Moves Area to the next column, or to a new page with its heading.
void PointNextSourceColumnPrint(PageArea& Area, int16_t RecordIndex);

// "Medium Time" and "hh:mm AM/PM": a two-digit hour of the 12-hour clock,
// minutes and the AM/PM marker, whatever the locale says.
std::string FormatTimeAmPm(long long secondsSinceEpoch);
// "Short Date": the locale's short date.
std::string FormatShortDate(long long secondsSinceEpoch);

// This driver's column and contents-page breaks, which its walks and the
// contents pages hand to the layout.
PageBreaks& DriverPageBreaks();

} // namespace lumbra::output
