/*
 * Builds and prints the heading at the top of each printed page. The routine for a kind of page
 * puts the page-heads font on the printer, formats up to three lines into a heading kept in
 * Printing(), and hands them to PrintHeading, which starts the page, counts it, prints the lines
 * and returns in y where the text may begin. The font must be set before any line is formatted,
 * because widths are measured in the printer's current font. PageNumber is 0 until the first page
 * is started, and a printer error or a cancel request ends the work through Status.
 */
#include "output/headings.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/reading_driver.h"
#include "documents/settings_records.h"
#include "output/elements.h"
#include "output/output_state.h"
#include "support/code_page.h"
#include "support/filename.h"
#include "support/global.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <sys/stat.h>

#include <array>
#include <cmath>

namespace lumbra::output {

using documents::Print;
using documents::Settings;
using support::LineBreak;
using support::Status;

namespace {

// The line height and character widths in here are filled by GetPrinterFontMetrics, which must
// have run before a heading is laid out.
const documents::ElementAttributes& pageHeads()
{
    return Settings().Elements[documents::PageHeads].Attributes[Print];
}

// Measures in whatever font the printer has at the moment, so the page-heads attributes have to be
// set first.
float width(const std::string& text)
{
    return MediumSurface(Print).textWidth(text);
}

float lineWidth()
{
    return Output().PrintArea.Width;
}

std::string fileName(int16_t index)
{
    const documents::FileSetShared& files = documents::FileSet();
    // File numbers run from 1 to UBound inclusive; any other number gives an empty name.
    if (index < 1 || index > files.UBound())
        return {};
    return files.yFile[static_cast<size_t>(index)];
}

std::string currentFileName()
{
    return fileName(documents::FileSet().CurrentFile);
}

std::string statusText(const std::string& first, const std::string& file)
{
    const documents::SettingsState& settings = Settings();
    return first + LineBreak + " of '" + file + "'" + LineBreak + "on the " + settings.PrinterName + LineBreak + "on " +
           settings.PrinterDevice;
}

std::string blanks(long long count)
{
    // A negative count, as when the texts already fill the line, must become 0 here: converted to
    // size_t it would be huge.
    return std::string(static_cast<size_t>(std::max(0LL, count)), ' ');
}

std::string trimmedRight(const std::string& text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Declared ahead because headingWithCaption calls it; the body stands in the later unnamed
// namespace, which is the same one within a source file.
void formatFileNameAndFileDate(std::string& Line, const std::string& full);

// The heading of a page that is not a contents page: line 1 (naming `file`) on
// the document's first page only, the arabic page number, and the caption.
void headingWithCaption(float& y, HeadingLines& lines, const std::string& file, const std::string& status,
                        const std::string& caption, PageKind kind)
{
    ShowPrintStatus(status);
    // On the first page the printer may hold other settings than the cache remembers, so the cache
    // is reloaded.
    if (Printing().PageNumber == 0)
        Output().RefreshPrinterCache = true;
    SetPrinterAttributes(pageHeads());
    if (Status == support::StatusAborted)
        return;
    AbortOnPrinterError([&] {
        if (Printing().PageNumber == 0)
            formatFileNameAndFileDate(lines[1], file);
        // PrintHeading has not counted the new page yet, hence the + 1: with PageNumber 4 the line
        // reads page 5.
        PrintHeadingFormatPageNumberAndPrintTime(lines[2], false, static_cast<int16_t>(Printing().PageNumber + 1));
        // The lines outlive the page, so an empty caption has to wipe the one left by the page
        // before.
        if (caption.empty())
            lines[3].clear();
        else
            PrintHeadingCenterText(caption, lines[3]);
    });
    if (!PrintAborted())
        PrintHeading(y, lines, kind);
}

void pageCountAssertion(int printerPage)
{
    const std::string text = std::string("PrintHeading -- Assertion failure") + LineBreak + LineBreak +
                             "Internal PageNumber <> Printer PageNumber" + LineBreak +
                             "Internal PageNumber =" + support::n(Printing().PageNumber) + LineBreak +
                             "Printer's PageNumber =" + support::n(printerPage);
    // The mismatch is logged in every case, but stops the printing only when FixUpTrapsEnabled is
    // set.
    support::LobWrite(text);
    if (support::Global.FixUpTrapsEnabled) {
        support::ShowMessage(text, platform::MessageIcon::Exclamation);
        support::RaiseStatus(static_cast<int16_t>(-support::StatusInternalError));
    }
}

} // namespace

std::string RomanNumeral(int value)
{
    static constexpr std::array<std::pair<int, const char*>, 13> steps{{{1000, "m"},
                                                                        {900, "cm"},
                                                                        {500, "d"},
                                                                        {400, "cd"},
                                                                        {100, "c"},
                                                                        {90, "xc"},
                                                                        {50, "l"},
                                                                        {40, "xl"},
                                                                        {10, "x"},
                                                                        {9, "ix"},
                                                                        {5, "v"},
                                                                        {4, "iv"},
                                                                        {1, "i"}}};
    std::string text;
    // Takes the largest amount that still fits, so the table must stay in descending order with
    // pairs such as 900 and 4 in their places. 1994 gives m, cm, xc, iv, thus "mcmxciv"; 0 or less
    // gives an empty text.
    for (const auto& [amount, numeral] : steps) {
        while (value >= amount) {
            text += numeral;
            value -= amount;
        }
    }
    return text;
}

std::string PageText(int16_t Page, bool AsRoman)
{
    // Numbers outside 1 to 3999 fall back to arabic figures, since 4000 would need four m's in a
    // row.
    if (AsRoman && Page >= 1 && Page <= 3999)
        return "Page " + RomanNumeral(Page);
    return "Page" + support::n(Page);
}

void PrintHeadingSource(float& y, int16_t RecordIndex)
{
    PrintShared& printing = Printing();
    std::string caption;
    if (Settings().HeadingOptions.ProcName) {
        int16_t which = 0;
        documents::LmbbFindRecordsProc(RecordIndex, which);
        const std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
        if (which >= 0 && static_cast<size_t>(which) < index.size())
            caption = index[static_cast<size_t>(which)].Name;
    }
    headingWithCaption(y, printing.SourceHeading, currentFileName(),
                       statusText("Now Printing Page" + support::n(printing.PageNumber + 1), currentFileName()),
                       caption, PageKind::Listing);
}

void PrintHeadingProject(float& y)
{
    PrintShared& printing = Printing();
    headingWithCaption(y, printing.ProjectHeading, fileName(1),
                       statusText("Now Printing Page" + support::n(printing.PageNumber + 1), fileName(1)),
                       "PROJECT FILE", PageKind::Project);
}

void PrintHeadingProjectProcContents(float& y)
{
    PrintShared& printing = Printing();
    // The project's pages name the project, whichever member is shown.
    headingWithCaption(y, printing.ProjectContentsHeading, fileName(1),
                       statusText("Now Printing Page" + support::n(printing.PageNumber + 1), fileName(1)),
                       "PROJECT CONTENTS", PageKind::ProjectContents);
}

void PrintHeadingProcContents(float& y, int16_t& ContentsPage)
{
    PrintShared& printing = Printing();
    // Contents pages have their own count, kept by the caller, and it goes up even if the heading
    // is then aborted. PrintHeading advances PageNumber for these pages as well.
    ++ContentsPage;
    ShowPrintStatus(statusText("Now Printing Proc Contents Page" + support::n(ContentsPage), currentFileName()));
    if (printing.PageNumber == 0)
        Output().RefreshPrinterCache = true;
    SetPrinterAttributes(pageHeads());
    if (Status == support::StatusAborted)
        return;
    HeadingLines& lines = printing.ContentsHeading;
    AbortOnPrinterError([&] {
        // Unlike headingWithCaption, this formats the file name again for each contents page.
        PrintHeadingFormatFileNameAndFileDate(lines[1]);
        PrintHeadingFormatPageNumberAndPrintTime(lines[2], true, ContentsPage);
        PrintHeadingCenterText("CONTENTS", lines[3]);
    });
    if (!PrintAborted())
        PrintHeading(y, lines, PageKind::Contents);
}

void PrintHeading(float& y, const HeadingLines& Lines, PageKind Kind)
{
    PrintShared& printing = Printing();
    const PageArea& printArea = Output().PrintArea;
    y = 0;
    AbortOnPrinterError([&] {
        Surface& printer = MediumSurface(Print);
        // The printer already stands on its first page, so a new one is asked for only from the
        // second on.
        if (printing.PageNumber != 0) {
            printer.newPage();
            ++printing.PageNumber;
        } else {
            printing.PageNumber = 1;
        }
        if (printer.page() != printing.PageNumber)
            pageCountAssertion(printer.page());
        printer.setPageKind(Kind);
        // A new page is taken to start at 0, so the position is moved only for a top margin.
        if (printArea.Top != 0)
            printer.setCurrentY(printArea.Top);
        const float lineHeight = pageHeads().LineHeight;
        // y is added up from the measured line height and not read from the printer, so it depends
        // on the metrics being current.
        const auto printLine = [&](const std::string& text) {
            printer.setCurrentX(printArea.Left);
            printer.print(text, true);
            y += lineHeight;
        };
        const std::string optional = Settings().HeadingOptions.OptionalHeading;
        if (optional.find_first_not_of(' ') != std::string::npos)
            printLine(trimmedRight(optional));
        // Heading lines are numbered from 1, so entry 0 is skipped. An empty line takes up no
        // height.
        for (size_t i = 1; i < Lines.size(); ++i)
            if (!Lines[i].empty())
                printLine(Lines[i]);
        // Leaves half a line free, in whole units, and adds the margin so that y is a position on
        // the page. Two lines of 225 with a Top of 720 give 450 + 112 + 720 = 1282.
        y += static_cast<float>(static_cast<long long>(std::lround(lineHeight)) / 2) + printArea.Top;
    });
    // Pending events are handled before CancelRequest is read, so a cancel given while this page
    // was printing takes effect at once.
    if (Output().YieldToEvents)
        Output().YieldToEvents();
    if (documents::Reading().CancelRequest)
        Status = support::StatusAborted;
}

void PrintHeadingFormatFileNameAndFileDate(std::string& Line)
{
    formatFileNameAndFileDate(Line, currentFileName());
}

namespace {

void formatFileNameAndFileDate(std::string& Line, const std::string& full)
{
    const documents::HeadingOptions& options = Settings().HeadingOptions;
    Line.clear();
    if (!options.FileName)
        return;
    std::string name = options.FullFileName ? full : documents::FileNameOnly(full);
    std::string date;
    struct stat info {};
    // If the file cannot be queried the date stays empty and the name has the line to itself.
    if (options.FileDate && ::stat(full.c_str(), &info) == 0)
        date = "Dated: " + FormatShortDate(info.st_mtime) + " " + FormatTimeAmPm(info.st_mtime);
    const float W = lineWidth();
    float dateWidth = width(date);
    if (width(name) + dateWidth > W) {
        if (W - dateWidth > 0) {
            // The room left by the date, in characters, less two for a gap. With W 9000, a date of
            // 3000 and a CharWidth of 120, n is 50 and the name is fitted to 48; with 2 or less
            // the name is dropped.
            const long long n = static_cast<long long>((W - dateWidth) / pageHeads().CharWidth);
            if (n > 2)
                support::FnbFitName(name, static_cast<int16_t>(std::min<long long>(n - 2, INT16_MAX)));
            else
                name.clear();
        } else {
            // The date alone fills the line: it loses characters from the left, so its end with
            // the time survives.
            while (!date.empty() && width(date) >= W)
                date.erase(0, 1);
            dateWidth = width(date);
            name.clear();
        }
    }
    const float space = pageHeads().SpaceWidth;
    // Pushes the date towards the right edge. With 2000 units free and blanks of 60, 33 are
    // inserted; the fraction is dropped so the line does not grow past W. An unmeasured blank
    // width of 0 gives no padding instead of a division by zero.
    const long long k = space > 0 ? static_cast<long long>((W - width(name) - dateWidth) / space) : 0;
    Line = name + blanks(k) + date;
}

} // namespace

void PrintHeadingFormatPageNumberAndPrintTime(std::string& Line, bool AsRoman, int16_t Page)
{
    PrintShared& printing = Printing();
    // The printed-on text and its width are made on page 1 and reused by later pages, so a run
    // that starts at another number shows what was stored before.
    if (Page == 1) {
        printing.PrintedText.clear();
        if (Settings().HeadingOptions.PrintDate)
            printing.PrintedText = "Printed: " + documents::App().StartupDate + " " + documents::App().PrintTime;
        printing.PrintedWidth = width(printing.PrintedText);
    }
    const std::string page = PageText(Page, AsRoman);
    const float W = lineWidth();
    const float pageWidth = width(page);
    if (pageWidth + printing.PrintedWidth > W) {
        // Too wide for both: they are joined by one blank and cut from the end, so the page number
        // is the last to suffer.
        Line = page + " " + printing.PrintedText;
        while (!Line.empty() && width(Line) > W)
            Line.pop_back();
        return;
    }
    const float space = pageHeads().SpaceWidth;
    const long long k = space > 0 ? static_cast<long long>((W - pageWidth - printing.PrintedWidth) / space) : 0;
    Line = page + blanks(k) + printing.PrintedText;
}

void PrintHeadingCenterText(const std::string& Text, std::string& Line)
{
    const float W = lineWidth();
    const float textWidth = width(Text);
    if (textWidth >= W) {
        const long long charWidth = std::max(1L, std::lround(pageHeads().CharWidth));
        // Three characters are set aside for the dots: a width of 9000 with characters of 120
        // gives 75 - 3 = 72.
        const long long keep = std::lround(W) / charWidth - 3;
        // The cut falls between characters: a double-byte one is kept whole or left out.
        const size_t cut =
            support::CharacterStart(documents::Settings().CodePage, Text, static_cast<size_t>(std::max(0LL, keep)));
        Line = Text.substr(0, cut) + "...";
        return;
    }
    const long long space = std::max(1L, std::lround(pageHeads().SpaceWidth));
    // Half of the free width goes in front as blanks and nothing is added behind. With 7800 units
    // free and blanks of 60, 130 / 2 = 65 are put before the text. The lower limit of 1 on the
    // blank width prevents a division by zero.
    Line = blanks((std::lround(W - textWidth) / space) / 2) + Text;
}

} // namespace lumbra::output
