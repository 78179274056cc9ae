/*
 * Prints lists of procedures with the pages they were printed on, and the lines of a project file.
 * PrintProcContents does the listing for a single file and for a project alike: it walks the
 * shared procedure index, prints the source record behind an entry and has pageReference add the
 * dots and the number. The project path therefore reads a member file to its end before listing
 * it. Area.Top is the running position on the page: printed lines move it down and a page heading
 * sets it anew. PrintAborted is tested between steps so that nothing more is drawn once printing
 * has stopped.
 */
#include "output/contents.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/project_file.h"
#include "documents/reading_driver.h"
#include "documents/settings_records.h"
#include "documents/startup.h"
#include "output/display.h"
#include "output/elements.h"
#include "output/headings.h"
#include "output/layout.h"
#include "output/output_state.h"
#include "output/print_driver.h"
#include "support/logging.h"
#include "support/status.h"

#include <cmath>

namespace lumbra::output {

using documents::Print;
using documents::Settings;
using support::LineBreak;
using support::Status;

namespace {

const documents::ElementAttributes& attributes(documents::OutputElement element)
{
    return Settings().Elements[element].Attributes[Print];
}

// Turns a pixel count into the printer's vertical units: at 15 twips per pixel, 5 pixels become
// 75.
float pixelsY(int pixels)
{
    return static_cast<float>(pixels * Output().TwipsPerPixelY[Print]);
}

// A page of the kind the entries are listed on.
void newContentsPage(PageArea& area, int16_t& contentsPage, bool isProject)
{
    if (isProject)
        PrintHeadingProjectProcContents(area.Top);
    else
        PrintHeadingProcContents(area.Top, contentsPage);
}

// The project-file attributes are set again after the heading, since the callers go on to draw a
// title bar. Callers test PrintAborted themselves.
void newProjectContentsPage(PageArea& area)
{
    PrintHeadingProjectProcContents(area.Top);
    SetPrinterAttributes(attributes(documents::ProjectFile));
}

// Leader dots from the end of the entry, starting at a multiple of their
// width, and the page number flush right; on a line of their own when the
// entry leaves no room.
void pageReference(PageArea& area, int16_t& contentsPage, bool isProject, int16_t page, float top)
{
    Surface& printer = MediumSurface(Print);
    const documents::ElementAttributes& kw = attributes(documents::KeyWords);
    SetPrinterAttributes(kw);
    if (PrintAborted())
        return;
    const float d = printer.textWidth(".");
    // Guards the divisions by d below; without a usable dot width the entry gets neither dots nor
    // number.
    if (!(d > 0))
        return;
    // Rounds the end of the entry up to a multiple of the dot width, so that dots on different
    // lines stand under each other. With d = 60 and the entry ending at 130, floor(189 / 60) * 60
    // gives 180.
    float cx = std::floor((printer.currentX() + d - 1) / d) * d;
    float y = printer.currentY();
    const std::string P = support::n(page);
    const float p = printer.textWidth(P);
    // The entry's line must have room for the number and at least one dot. Otherwise the reference
    // moves to Area.Top, which already lies below the printed entry.
    const bool ownLine = cx + p + d > area.Right;
    if (ownLine) {
        y = area.Top;
        if (area.Top + kw.LineHeight > area.Bottom) {
            newContentsPage(area, contentsPage, isProject);
            if (PrintAborted())
                return;
            // The heading may have changed the font, and the widths measured above hold only for
            // the key word attributes.
            SetPrinterAttributes(kw);
            y = area.Top;
        }
        cx = Output().PrintArea.Left;
    }
    // Rounded down, so the dots stop short of the number. From 180 to a right edge of 1000 with a
    // number 120 wide, 700 / 60 gives 11 dots, ending at 840 before the number at 880.
    const long long dots = static_cast<long long>((area.Right - cx - p) / d);
    if (dots > 0) {
        printer.setCurrentX(cx);
        printer.setCurrentY(y);
        printer.print(std::string(static_cast<size_t>(dots), '.'), false);
    }
    printer.setCurrentX(area.Right - p);
    printer.setCurrentY(y);
    printer.print(P, false);
    // The entry leads to its page: a file's own pages only, never another document's.
    if (!isProject)
        printer.addLink(Output().PrintArea.Left, y, area.Right, y + kw.LineHeight, page, top);
    // On the entry's own line the height is already counted in Area.Top; only an extra line has to
    // be added.
    if (ownLine)
        area.Top += kw.LineHeight;
}

bool isLeadingEntry(const documents::ProcEntry& entry)
{
    return entry.Name == documents::DeclarationsEntry || entry.Name == documents::FormDefinitionEntry;
}

// A project or ListAll takes entries unconditionally; otherwise an entry must be selected for
// printing and have a page it was printed on.
bool listed(const documents::ProcEntry& entry, bool isProject, bool listAll)
{
    return isProject || listAll || (entry.PrintedPage > 0 && entry.Selected[Print]);
}

} // namespace

bool ContentsListAny(bool IsProject, bool ListAll)
{
    const std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
    size_t i = 0;
    // Only the unbroken run at the front is skipped, as in PrintProcContents; the same names
    // further on count as ordinary entries.
    while (i < index.size() && isLeadingEntry(index[i]))
        ++i;
    for (; i < index.size(); ++i)
        if (index[i].Record > 0 && listed(index[i], IsProject, ListAll))
            return true;
    return false;
}

void PrintProcContentsOneFile(PageArea& Area, bool ListAll)
{
    support::TraceScope trace(support::Log.LogTraceApp, "PrintProcContentsOneFile");
    // One counter serves the first heading and the page breaks inside the listing, so it is passed
    // on by reference.
    int16_t contentsPage = 0;
    PrintHeadingProcContents(Area.Top, contentsPage);
    if (PrintAborted())
        return;
    PrintProcContents(Area, contentsPage, false, ListAll);
}

void PrintProcContents(PageArea& Area, int16_t& ContentsPage, bool IsProject, bool ListAll)
{
    const PrintMode mode = IsProject ? PrintMode::ProjectContents : PrintMode::FileContents;
    Area.Left = Output().PrintArea.Left;
    Area.Right = Output().PrintArea.Right;
    const std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
    const engine::SourceStore& source = LayoutSource();
    size_t i = 0;
    while (i < index.size() && isLeadingEntry(index[i]))
        ++i;
    AbortOnPrinterError([&] {
        for (; i < index.size() && !PrintAborted(); ++i) {
            const documents::ProcEntry& entry = index[i];
            if (!listed(entry, IsProject, ListAll) || entry.Record < 1 || entry.Record > source.RecordCount)
                continue;
            int16_t r = entry.Record;
            // A record tied to another is listed by that other record: record 12 with TiedTo 9
            // prints record 9. The page reference still comes from the entry itself.
            const int16_t tied = source.Records.at(static_cast<size_t>(r)).TiedTo;
            if (tied != 0 && tied <= source.RecordCount)
                r = tied;
            int32_t wraps = 0;
            PrintSourceRecord(r, Area, ContentsPage, mode, wraps, DriverPageBreaks());
            if (PrintAborted())
                break;
            // With ListAll or in a project, an entry may have no printed page; its declaration
            // then stands without dots or number.
            if (entry.PrintedPage > 0)
                pageReference(Area, ContentsPage, IsProject, entry.PrintedPage, entry.PrintedTop);
        }
    });
}

void PrintProcContentsProject(PageArea& Area)
{
    support::TraceScope trace(support::Log.LogTraceApp, "PrintProcContentsProject");
    documents::FileSetShared& files = documents::FileSet();
    const PageArea& printArea = Output().PrintArea;
    documents::AppHost* host = documents::CurrentHost();
    Area.Left = printArea.Left;
    Area.Right = printArea.Right;
    // Starting below the bottom edge makes the first pass of the loop open a page.
    Area.Top = printArea.Bottom + 1;
    const documents::ElementAttributes& pf = attributes(documents::ProjectFile);
    AbortOnPrinterError([&] {
        // Slot 1 is the project file itself while a project is open, so the members start at 2.
        for (int16_t J = 2; J <= files.UBound() && !PrintAborted(); ++J) {
            if (host != nullptr)
                host->setBusyPointer(true);
            if (Area.Top > printArea.Bottom - pixelsY(5))
                newProjectContentsPage(Area);
            if (PrintAborted())
                break;
            Surface& printer = MediumSurface(Print);
            Area.Top += pf.LineHeight;
            printer.setDrawWidth(5);
            printer.line(printArea.Left, Area.Top, printArea.Right, Area.Top, pf.ForeColor);
            printer.setDrawWidth(1);
            Area.Top += pixelsY(5);
            if (Area.Top + pf.LineHeight > printArea.Bottom)
                newProjectContentsPage(Area);
            SetPrinterAttributes(pf);
            if (PrintAborted())
                break;
            // The bookmark has to come before the title is printed, because PrintProjectRecord
            // moves Area.Top below it.
            printer.addBookmark(1, files.yFile[static_cast<size_t>(J)], Area.Top);
            PrintProjectRecord(files.yFile[static_cast<size_t>(J)], Area);
            if (PrintAborted())
                break;
            if (Area.Top > printArea.Bottom - pixelsY(1))
                newProjectContentsPage(Area);
            if (PrintAborted())
                break;
            printer.line(printArea.Left, Area.Top, printArea.Right, Area.Top, pf.ForeColor);
            Area.Top += pixelsY(1);

            ShowPrintStatus(std::string("Reading...") + LineBreak + files.yFile[static_cast<size_t>(J)]);
            if (host != nullptr) {
                documents::LmbbProcessFile(*host, J);
                // A target of -1 reads the file to its end, which completes the records and the
                // index before they are listed.
                int16_t target = -1;
                documents::LmbbParseRecord(target, nullptr);
                host->setBusyPointer(false);
            }
            if (PrintAborted())
                break;
            int16_t contentsPage = 0;
            PrintProcContents(Area, contentsPage, true, true);
        }
    });
    // A break out of the loop can leave the busy pointer on, so it is cleared here as well.
    if (host != nullptr)
        host->setBusyPointer(false);
}

void PrintProjectFile(PageArea& Area)
{
    support::TraceScope trace(support::Log.LogTraceApp, "PrintProjectFile");
    Area.Left = Output().PrintArea.Left;
    Area.Right = Output().PrintArea.Right;
    const documents::ElementAttributes& pf = attributes(documents::ProjectFile);
    const std::vector<std::string>& lines = documents::Project().ProjectLines;
    const int16_t orphan = Settings().FormatOptions[Print].Orphan;
    // Project lines count from 1; element 0 is not a line of the file.
    for (size_t l = 1; l < lines.size() && !PrintAborted(); ++l) {
        // Opens a page before the first line, and whenever fewer than Orphan lines still fit. With
        // Orphan 3, a line height of 240 and a bottom of 15000, a line starting below 14280 goes
        // to a new page.
        if (Printing().PageNumber == 0 ||
            Area.Top + static_cast<float>(orphan) * pf.LineHeight > Output().PrintArea.Bottom) {
            PrintHeadingProject(Area.Top);
            if (PrintAborted())
                break;
            SetPrinterAttributes(pf);
        }
        PrintProjectRecord(lines[l], Area);
    }
}

void PrintProjectRecord(const std::string& Text, PageArea& Area)
{
    const documents::ElementAttributes& pf = attributes(documents::ProjectFile);
    const float whiteSpace = Output().WhiteSpaceSize[Print];
    AbortOnPrinterError([&] {
        Surface& printer = MediumSurface(Print);
        SetPrinterAttributes(pf);
        if (PrintAborted())
            return;
        // Base for the indent of continuation lines: the left edge, or further left when the area
        // is narrower than whiteSpace.
        float edge = Area.Left + whiteSpace <= Area.Right ? Area.Left : Area.Right - whiteSpace;
        float x = Area.Left;
        if (x > Area.Right)
            edge = x = Area.Left;
        float y = Area.Top;
        std::vector<std::string> pieces;
        // Text that fits stays in one piece. Otherwise the width limit leaves out whiteSpace for
        // all pieces, the first included: a left edge of 0, a right edge of 1000 and a whiteSpace
        // of 200 give 801.
        if (x + printer.textWidth(Text) > Area.Right)
            SplitOutputToken(Text, pieces, Area.Right - (x + whiteSpace) + 1, Print);
        else
            pieces.push_back(Text);
        if (PrintAborted())
            return;
        // Empty or blank text draws nothing but still takes up one line, through the last
        // statement below.
        if (Text.find_first_not_of(' ') != std::string::npos) {
            for (size_t p = 0; p < pieces.size(); ++p) {
                const std::string& piece = pieces[p];
                if (pf.BackColor != documents::White)
                    printer.box(x, y, x + printer.textWidth(piece), y + pf.LineHeight, pf.BackColor);
                printer.setCurrentX(x);
                printer.setCurrentY(y);
                printer.print(piece, false);
                // Leaves y on the line of the last piece, so that the single line height added at
                // the end puts Area.Top right below the text.
                if (p + 1 == pieces.size())
                    break;
                y += pf.LineHeight;
                if (y + pf.LineHeight > Area.Bottom) {
                    // The heading sets Area.Top for the new page; y must follow it, and the
                    // attributes are set again before the remaining pieces are printed.
                    PrintHeadingProject(Area.Top);
                    if (PrintAborted())
                        return;
                    SetPrinterAttributes(pf);
                    y = Area.Top;
                }
                x = edge + pf.SpaceWidth;
            }
        }
        Area.Top = y + pf.LineHeight;
    });
}

} // namespace lumbra::output
