/*
 * Prints the current file as one printer document. PrintFile begins the document, runs the project
 * print or one of the two record walks, adds contents pages if wanted and ends it. The walks hand
 * records to the layout together with DriverPageBreaks(), through which the layout can ask
 * PointNextSourceColumnPrint for more room. The position travels in the caller's PageArea, and the
 * page and column state is kept in printShared. Cancel and printer errors both show as
 * StatusAborted in the global Status, so the code tests PrintAborted() after steps that may print
 * and unwinds to EndPrintDocument, which settles whether the document is kept.
 */
#include "output/print_driver.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/reading_driver.h"
#include "documents/settings_records.h"
#include "output/connectors.h"
#include "output/contents.h"
#include "output/display.h"
#include "output/elements.h"
#include "output/headings.h"
#include "output/layout.h"
#include "output/line_numbers.h"
#include "output/output_state.h"
#include "support/global.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <ctime>
#include <vector>

namespace lumbra::output {

using documents::Print;
using documents::Settings;
using support::LineBreak;
using support::Status;
namespace Flags = engine::StatementFlags;

namespace {

PrintShared printShared;

// A column edge may miss the print area's right edge by float rounding alone.
constexpr float EdgeTolerance = 0.5F;

const engine::SourceStore& store()
{
    return LayoutSource();
}

// Record r is in the store (the end record included); reads on demand.
bool parsedUpTo(int16_t r)
{
    if (r < 1)
        return false;
    // More is read only for the shown file; a store set in Output().Source is taken as it is. The
    // call gets a copy, so the test below still uses the record asked for.
    if (r > store().RecordCount && Output().Source == nullptr) {
        int16_t target = r;
        documents::LmbbParseRecord(target, nullptr);
    }
    return r <= store().RecordCount;
}

const engine::Record& record(int16_t r)
{
    return store().Records.at(static_cast<size_t>(r));
}

bool firstStatementHas(int16_t r, int32_t flag)
{
    const engine::Record& rec = record(r);
    // Index 0 stands for "no statement", so such a record has none of the flags.
    if (rec.FirstStatement == 0)
        return false;
    return (store().Statements.at(static_cast<size_t>(rec.FirstStatement)).Flags & flag) != 0;
}

bool hasTokens(int16_t r)
{
    // Index 0 means no tokens; the walks take such a record as the end of what can be printed.
    return record(r).FirstToken != 0;
}

bool procSkips(char kind)
{
    return Settings().FormatOptions[Print].ProcSkip == kind;
}

// Fewer than Orphan lines of a procedure's start would fit below Top.
bool orphaned(const PageArea& area)
{
    const documents::FormatOptions& fmt = Settings().FormatOptions[Print];
    // With Top 14000, Orphan 3 and a line height of 240 the lines would reach 14720, which is
    // orphaned at Bottom 14600. Lines that end exactly on Bottom still fit.
    return area.Top + static_cast<float>(fmt.Orphan) * Output().MaxFontHeight[Print] > Output().PrintArea.Bottom;
}

float pixelsY(int pixels)
{
    return static_cast<float>(pixels * Output().TwipsPerPixelY[Print]);
}

void textArea(PageArea& area)
{
    // The gutter is as wide as the file's last number needs: the file is read to its end first.
    if (Settings().FormatOptions[Print].LineNumbers && Output().Source == nullptr &&
        !documents::IsEndRecord(store().RecordCount)) {
        int16_t toEnd = -1;
        documents::LmbbParseRecord(toEnd, nullptr);
    }
    // Only Left is set here. It becomes LeftMostX when the first page starts, and that page's
    // heading supplies Top.
    area.Left = Output().PrintArea.Left + TextStartOffset(Print);
}

// The separator above a procedure's first line, bold or thin, in the KeyWords colour.
void procedureSeparator(PageArea& area, int16_t recordIndex)
{
    const documents::FormatOptions& fmt = Settings().FormatOptions[Print];
    if (!fmt.Separator)
        return;
    const int pixels = fmt.SeparatorBold ? 5 : 1;
    // The break has to come before drawing, because it replaces Left, Right and Top; the line then
    // heads the new column. The thin line is drawn without this test.
    if (fmt.SeparatorBold && area.Top + pixelsY(5) > Output().PrintArea.Bottom) {
        PointNextSourceColumnPrint(area, recordIndex);
        if (PrintAborted())
            return;
    }
    Surface& printer = MediumSurface(Print);
    if (pixels != 1)
        printer.setDrawWidth(pixels);
    const documents::ElementAttributes& kw = Settings().Elements[documents::KeyWords].Attributes[Print];
    printer.line(area.Left, area.Top, area.Right, area.Top, kw.ForeColor);
    // Back to a width of 1, which the thin line above relies on without setting it.
    if (pixels != 1)
        printer.setDrawWidth(1);
    // Moves past the line's thickness so that the record's text starts below it.
    area.Top += pixelsY(pixels);
}

// Where a procedure's listing begins: a new page, column, or nothing.
void startProcedure(PageArea& area, int16_t recordIndex, bool procStart)
{
    // Page 0 means that nothing has been started, so even a record that is no procedure start
    // opens the first page. Being one condition, it makes a single break when several reasons
    // hold. For 'C' and 'P' alike it asks for a column; PointNextSourceColumnPrint turns 'P' into
    // a page.
    if (printShared.PageNumber == 0 || (procStart && (procSkips('C') || procSkips('P') || orphaned(area))))
        PointNextSourceColumnPrint(area, recordIndex);
    if (procStart && !PrintAborted())
        procedureSeparator(area, recordIndex);
}

// An outline entry for each index entry (procedure, declarations, form
// definition) whose listing begins with record r; `next` walks the index.
void bookmarkEntries(int16_t r, const PageArea& area, size_t& next)
{
    std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
    // `next` never goes back, so the calls have to come with rising r and the index has to be in
    // record order. Entries before r are passed over, and several entries on the same record get a
    // bookmark each.
    for (; next < index.size() && index[next].Record <= r; ++next) {
        if (index[next].Record == r) {
            index[next].PrintedTop = area.Top;
            MediumSurface(Print).addBookmark(1, index[next].Name, area.Top);
        }
    }
}

void printRecord(int16_t r, PageArea& area)
{
    int16_t unusedContentsPage = 0;
    int32_t wraps = 0;
    // The contents page and the wrap count are there for the call alone; neither result is used
    // after a source record.
    PrintSourceRecord(r, area, unusedContentsPage, PrintMode::Source, wraps, DriverPageBreaks());
}

void markPrinted(int16_t r, bool select)
{
    int16_t which = 0;
    documents::LmbbFindRecordsProc(r, which);
    std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
    // A record that belongs to no index entry is left unmarked.
    if (which < 0 || static_cast<size_t>(which) >= index.size())
        return;
    // Takes the page count as it stands after the record was printed, so this has to follow
    // printRecord.
    index[static_cast<size_t>(which)].PrintedPage = printShared.PageNumber;
    if (select)
        index[static_cast<size_t>(which)].Selected[Print] = true;
}

void columnAssertion(float right)
{
    const std::string text =
        std::string("PointNextSourceColumnPrint -- Assertion failure") + LineBreak + LineBreak +
        "Column's LeftPos+Column's Width > Page's RightPos" + LineBreak +
        "Column's LeftPos =" + support::n(static_cast<long long>(printShared.XColumn)) + LineBreak +
        "Column's Width =" + support::n(static_cast<long long>(Settings().ColumnSettings[Print].ColumnWidth)) +
        LineBreak + "Page's RightPos =" + support::n(static_cast<long long>(right));
    // The text is logged in either case; the message and the raised status come only with
    // FixUpTrapsEnabled. Without it the caller goes on by starting a new page.
    support::LobWrite(text);
    if (support::Global.FixUpTrapsEnabled) {
        support::ShowMessage(text, platform::MessageIcon::Exclamation);
        support::RaiseStatus(static_cast<int16_t>(-support::StatusInternalError));
    }
}

void newPageWithHeading(PageArea& area, int16_t recordIndex)
{
    // Sets area.Top below the heading. TopMostY keeps that height, so that later columns on this
    // page start level with the first.
    PrintHeadingSource(area.Top, recordIndex);
    if (PrintAborted())
        return;
    printShared.ColumnNumber = 1;
    printShared.TopMostY = area.Top;
    // LeftMostX has to be set before this point; for the first page PointNextSourceColumnPrint
    // does so just before the call.
    area.Left = printShared.LeftMostX;
    printShared.XColumn = Output().PrintArea.Left;
    MediumSurface(Print).setCurrentX(printShared.LeftMostX);
}

} // namespace

PrintShared& Printing()
{
    return printShared;
}

void NotePrinterError(const support::PlatformError& error)
{
    // A bare throw needs an exception being handled; outside a catch block it would end the
    // program through std::terminate.
    if (error.number != support::PlatformErrorNumber::Printer)
        throw; // called from a handler: the error passes on as it was thrown
    if (printShared.Failure.empty())
        printShared.Failure = error.text.empty() ? std::string("the printer failed") : error.text;
    Status = support::StatusAborted;
}

bool PrintAborted()
{
    return Status == support::StatusAborted;
}

PageArea WorkingArea()
{
    const PageArea& printArea = Output().PrintArea;
    PageArea area;
    area.Bottom = printArea.Bottom;
    area.Height = printArea.Height;
    area.Right = printArea.Right;
    area.Width = printArea.Width;
    return area;
}

void ShowPrintStatus(const std::string& text)
{
    // Calling an empty std::function would throw, hence the test.
    if (printShared.ShowStatus)
        printShared.ShowStatus(text);
}

std::string FormatTimeAmPm(long long secondsSinceEpoch)
{
    const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return {};
    // Hours 0 and 12 both leave remainder 0 and are shown as 12: 0:05 gives "12:05 AM", 12:05
    // gives "12:05 PM" and 13:05 gives "01:05 PM".
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d %s", hour, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
    return text;
}

std::string FormatShortDate(long long secondsSinceEpoch)
{
    const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    // Starts empty, so a time that localtime_r cannot convert gives an empty string.
    char text[64] = "";
    if (localtime_r(&when, &local) != nullptr)
        std::strftime(text, sizeof text, "%x", &local);
    return text;
}

void PrintFile(PageArea& Area, bool ProcSelected, bool WantContents, bool AllFiles)
{
    support::TraceScope trace(support::Log.LogTraceApp, "PrintFile");
    const documents::FileSetShared& files = documents::FileSet();
    const std::string& fileName = files.yFile.at(static_cast<size_t>(files.CurrentFile));
    BeginPrintDocument(fileName);

    // The whole-file walk marks the procedures it prints, for this document's
    // contents; the user's choice of procedures is put back afterwards, so that
    // the next Print still offers the entire file.
    std::vector<bool> chosen;
    // With a project open, file 1 is the project file itself, which has no procedures to walk.
    const bool wholeFile = !(files.ProjectOpen && files.CurrentFile == 1) && !ProcSelected;
    if (wholeFile)
        for (const documents::ProcEntry& entry : documents::Reading().vLmbProc)
            chosen.push_back(entry.Selected[Print]);

    if (files.ProjectOpen && files.CurrentFile == 1) {
        PrintProjectFile(Area);
    } else {
        // The connector table is shared with the display, so it is reset before the walk and again
        // after it: neither medium then picks up levels the other left open.
        ResetConnectors();
        if (!ProcSelected) {
            if (!Settings().ViewOptions[Print].FormDef)
                ShowPrintStatus(fileName + LineBreak + LineBreak + "Initializing");
            PrintSourceFileWholeFile(Area);
        } else {
            PrintSourceFileSelectedProcs(Area);
        }
        ResetConnectors();
    }
    // No contents page that would list nothing (the project file, a module of
    // declarations only).
    if (!PrintAborted() && WantContents && ContentsListAny(false, AllFiles))
        PrintProcContentsOneFile(Area, AllFiles);

    if (wholeFile) {
        // Entries the walk read for the first time were created unselected.
        std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
        // Restored by position: with 3 saved choices and 5 entries now, entries 3 and 4 become
        // unselected. This also runs after a cancelled print.
        for (size_t i = 0; i < index.size(); ++i)
            index[i].Selected[Print] = i < chosen.size() && chosen[i];
    }
    // Needed after an abort too, since this is what throws the document away and clears
    // PrintingActive.
    EndPrintDocument();
}

void BeginPrintDocument(const std::string& fileName, const std::string& suffix)
{
    // Zero makes the first record open a page. Status is not reset here, so a StatusAborted left
    // from before would stop the walks at once.
    printShared.PageNumber = 0;
    printShared.Failure.clear();
    Display().PrintingActive = true;
    documents::App().PrintTime = FormatTimeAmPm(static_cast<long long>(std::time(nullptr)));
    MediumSurface(Print).setDocumentName(documents::FileNameOnly(fileName) + suffix);
}

void EndPrintDocument()
{
    // Comes before the choice below, so that an incomplete file takes the same path as a cancelled
    // one. After an abort the earlier Failure text is kept.
    if (documents::App().InputIncomplete && !PrintAborted()) {
        printShared.Failure = "not read to its end (a reading error or a limit): nothing of it is printed";
        Status = support::StatusAborted;
    }
    // A cancelled or failed document is thrown away rather than left looking complete.
    Surface& printer = MediumSurface(Print);
    // Remembers outside the lambda that endDocument failed, because AbortOnPrinterError has
    // handled the exception by the time the document is discarded.
    bool endFailed = false;
    AbortOnPrinterError([&] {
        if (PrintAborted()) {
            printer.abortDocument();
            return;
        }
        try {
            printer.endDocument();
        } catch (const support::PlatformError&) {
            endFailed = true;
            // Passed on so that NotePrinterError records the message and sets Status.
            throw;
        }
        // Asked only after endDocument has succeeded, so failed documents are not listed; an empty
        // path adds nothing.
        if (const std::string written = printer.documentPath(); !written.empty())
            printShared.DocumentsWritten.push_back(written);
    });
    // An end that failed leaves nothing either.
    if (endFailed) {
        try {
            // The first error is already in Failure, so a second one while discarding adds
            // nothing.
            printer.abortDocument();
        } catch (const support::PlatformError&) {
        }
    }
    Display().PrintingActive = false;
}

void PrintSourceFileWholeFile(PageArea& Area)
{
    support::TraceScope trace(support::Log.LogTraceApp, "PrintSourceFileWholeFile");
    const documents::ViewOptions& view = Settings().ViewOptions[Print];
    // A return inside the lambda ends just this walk; a printer error thrown anywhere in it ends
    // up as StatusAborted.
    AbortOnPrinterError([&] {
        textArea(Area);
        int16_t r = 1;
        if (!parsedUpTo(r))
            return;
        if (!view.FormDef) {
            // Passes over the form definition records at the head of the file without printing
            // them or starting a page.
            while (hasTokens(r) && firstStatementHas(r, Flags::FormDefinition) && !PrintAborted()) {
                // The limit is tested before ++r, which would otherwise overflow the 16-bit record
                // number.
                if (r == INT16_MAX || !parsedUpTo(++r))
                    return;
            }
        }
        size_t nextEntry = 0;
        while (hasTokens(r) && !PrintAborted()) {
            const bool procStart = firstStatementHas(r, Flags::ProcedureHead);
            // Without Code the walk stops at the first record outside the form definition. If
            // FormDef is off as well, nothing is printed.
            if (!view.Code && !firstStatementHas(r, Flags::FormDefinition))
                break;
            startProcedure(Area, r, procStart);
            if (PrintAborted())
                break;
            // Has to follow startProcedure, which may move Top to another column, and precede
            // printRecord, which moves Top past the record.
            bookmarkEntries(r, Area, nextEntry);
            printRecord(r, Area);
            if (PrintAborted())
                break;
            // Selecting the procedure lets this document's contents include it; PrintFile puts the
            // user's choice back later.
            if (procStart)
                markPrinted(r, true);
            if (r == INT16_MAX || !parsedUpTo(++r))
                break;
        }
    });
}

void PrintSourceFileSelectedProcs(PageArea& Area)
{
    support::TraceScope trace(support::Log.LogTraceApp, "PrintSourceFileSelectedProcs");
    const documents::ViewOptions& view = Settings().ViewOptions[Print];
    AbortOnPrinterError([&] {
        textArea(Area);
        std::vector<documents::ProcEntry>& index = documents::Reading().vLmbProc;
        for (size_t i = 0; i < index.size() && !PrintAborted(); ++i) {
            if (!index[i].Selected[Print] || index[i].Record < 1)
                continue;
            // The form definition is told apart by its entry name, because it ends by a different
            // rule below.
            const bool formDefinition = index[i].Name == documents::FormDefinitionEntry;
            if (formDefinition && !view.FormDef)
                continue;
            int16_t r = index[i].Record;
            if (!parsedUpTo(r) || !hasTokens(r))
                continue;
            // Passes true for any chosen entry, so declarations and form definitions get the same
            // breaks and separator as procedures.
            startProcedure(Area, r, true);
            if (!PrintAborted()) {
                index[i].PrintedTop = Area.Top;
                MediumSurface(Print).addBookmark(1, index[i].Name, Area.Top);
            }
            // The entry's first record is printed before any end test, since its own ProcedureHead
            // flag would otherwise end the loop at once.
            for (bool first = true; !PrintAborted(); first = false) {
                printRecord(r, Area);
                if (PrintAborted())
                    break;
                // Set once, after the first record, so that later page breaks inside the procedure
                // do not change it.
                if (first)
                    index[i].PrintedPage = printShared.PageNumber;
                if (r == INT16_MAX || !parsedUpTo(++r) || !hasTokens(r))
                    break;
                // A procedure runs up to the next head: with heads at records 10 and 25 it prints
                // 10 to 24. A form definition ends at the first record without its flag.
                if (formDefinition ? !firstStatementHas(r, Flags::FormDefinition)
                                   : firstStatementHas(r, Flags::ProcedureHead))
                    break;
            }
        }
    });
}

void PointNextSourceColumnPrint(PageArea& Area, int16_t RecordIndex)
{
    const documents::ColumnSettings& cols = Settings().ColumnSettings[Print];
    const PageArea& printArea = Output().PrintArea;
    // The range is tested first because the lookup uses at(), which throws for an index outside
    // the store.
    const bool procStart =
        RecordIndex >= 1 && RecordIndex <= store().RecordCount && firstStatementHas(RecordIndex, Flags::ProcedureHead);
    AbortOnPrinterError([&] {
        if (printShared.PageNumber == 0 || RecordIndex == 1) {
            // The document's first page fixes where text starts in every column.
            printShared.LeftMostX = Area.Left;
            // With the print area at 1000 and text starting at 1300 the offset is 300, and it is
            // kept for the columns that follow.
            printShared.XOffset = printShared.LeftMostX - printArea.Left;
            newPageWithHeading(Area, RecordIndex);
            if (PrintAborted())
                return;
        } else if (printShared.ColumnNumber >= cols.Columns || (procStart && procSkips('P'))) {
            // Reached from the last column, or from any column when a procedure starts under
            // ProcSkip 'P'.
            newPageWithHeading(Area, RecordIndex);
            if (PrintAborted())
                return;
        } else {
            ++printShared.ColumnNumber;
            Area.Top = printShared.TopMostY;
            // From column edge 1000, width 4800 and spacing 400 lead to 6200; with an offset of
            // 300 the text starts at 6500.
            printShared.XColumn += cols.ColumnWidth + cols.ColumnSpacing;
            Area.Left = printShared.XColumn + printShared.XOffset;
            Surface& printer = MediumSurface(Print);
            if (cols.ColumnSeparator) {
                // Halfway into the gap between the columns: edge 6200 with spacing 400 puts the
                // line at 6000.
                const float x = printShared.XColumn - cols.ColumnSpacing / 2;
                printer.setDrawWidth(5);
                printer.line(x, printShared.TopMostY, x, printArea.Bottom,
                             Settings().Elements[documents::PageHeads].Attributes[Print].ForeColor);
                printer.setDrawWidth(1);
            }
            printer.setCurrentX(Area.Left);
            printer.setCurrentY(Area.Top);
            // Columns that fill the area exactly may come out a fraction too wide in float
            // arithmetic, so only an excess above EdgeTolerance counts.
            if (printShared.XColumn + cols.ColumnWidth > printArea.Right + EdgeTolerance) {
                columnAssertion(printArea.Right);
                newPageWithHeading(Area, RecordIndex);
                if (PrintAborted())
                    return;
            }
        }
        // Set after all branches, because XColumn is final only here. It is the column's edge and
        // not the page's, so text wraps within the column.
        Area.Right = printShared.XColumn + cols.ColumnWidth;
    });
}

PageBreaks& DriverPageBreaks()
{
    class Breaks : public PageBreaks {
    public:
        void nextSourceColumn(PageArea& area, int16_t recordIndex) override
        {
            PointNextSourceColumnPrint(area, recordIndex);
        }
        void nextContentsPage(PageArea& area, int16_t& contentsPage, PrintMode mode) override
        {
            // Any mode other than ProjectContents gets the heading of a file's contents page.
            if (mode == PrintMode::ProjectContents)
                PrintHeadingProjectProcContents(area.Top);
            else
                PrintHeadingProcContents(area.Top, contentsPage);
        }
    };
    // One object serves all callers; it holds no data, so sharing it carries nothing from one
    // document to the next.
    static Breaks breaks;
    return breaks;
}

} // namespace lumbra::output
