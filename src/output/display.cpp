#include "output/display.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/project_file.h"
#include "documents/reading_driver.h"
#include "documents/settings_records.h"
#include "engine/sourcefile.h"
#include "output/connectors.h"
#include "output/elements.h"
#include "output/layout.h"
#include "output/line_numbers.h"
#include "output/measuring_surface.h"
#include "output/output_class.h"
#include "output/output_state.h"
#include "support/logging.h"
#include "support/status.h"

#include <algorithm>
#include <limits>

namespace lumbra::output {

using documents::App;
using documents::Reading;
using documents::Settings;
using support::Log;
using support::n;

namespace {

DisplayShared displayShared;

bool projectShown()
{
    const documents::FileSetShared& files = documents::FileSet();
    return files.ProjectOpen && files.CurrentFile == 1;
}

int16_t projectLineCount()
{
    return static_cast<int16_t>(documents::Project().ProjectLines.size() - 1);
}

bool formDefinitionRecord(const engine::SourceStore& store, int16_t r)
{
    const engine::Record& record = store.Records[static_cast<size_t>(r)];
    return record.FirstStatement > 0 && (store.Statements[static_cast<size_t>(record.FirstStatement)].Flags &
                                         engine::StatementFlags::FormDefinition) != 0;
}

bool hasTokens(const engine::SourceStore& store, int16_t r)
{
    return store.Records[static_cast<size_t>(r)].FirstToken != 0;
}

// Makes sure record r is in the store; false when the file ends before it.
bool haveRecord(int16_t r)
{
    if (r <= App().Store.RecordCount)
        return true;
    if (!App().InputFile)
        return false;
    int16_t target = r;
    documents::LmbbParseRecord(target, Reading().RecordLabel);
    return r <= App().Store.RecordCount;
}

// Record lies at or after the end record (reading up to it when needed).
bool pastTheEnd(int16_t record)
{
    return !haveRecord(record) || !hasTokens(App().Store, record);
}

// Clears the busy state however drawing ends.
class DrawingScope {
public:
    DrawingScope()
    {
        Display().DisplayActive = true;
        if (documents::NavigationHost* host = Reading().Host) {
            host->setBusyPointer(true);
            host->disableControls();
        }
    }
    ~DrawingScope()
    {
        if (documents::NavigationHost* host = Reading().Host) {
            host->enableControls();
            host->setBusyPointer(false);
        }
        Display().DisplayActive = false;
    }
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;
};

struct Screenful {
    int16_t firstDrawn = 0;  // first record or line drawn; 0 for none
    int16_t lastDrawn = 0;   // last record or line drawn
    bool endReached = false; // the end record (or the last project line) is on the screen
};

// The view options show record r (a record with tokens).
bool viewShows(const engine::SourceStore& store, int16_t r)
{
    const documents::ViewOptions& view = Settings().ViewOptions[documents::Display];
    const bool formDefinition = formDefinitionRecord(store, r);
    return (view.Code && !formDefinition) || (view.FormDef && formDefinition);
}

// Without allowEmpty a view that shows nothing from record on draws nothing either.
Screenful drawSource(int16_t record, PageArea area, bool allowEmpty)
{
    const engine::SourceStore& store = App().Store;
    const documents::ViewOptions& view = Settings().ViewOptions[documents::Display];
    const bool connect = Settings().FormatOptions[documents::Display].ConnectControls;
    const float left = area.Left;
    Screenful shown;
    int16_t lastTaken = 0;
    bool anyShown = false;
    // A record that would start at the bottom edge has nothing on the picture: it is not taken.
    for (int16_t r = std::max<int16_t>(1, record); area.Top < area.Bottom && haveRecord(r); ++r) {
        lastTaken = r;
        if (!hasTokens(store, r)) {
            shown.endReached = true;
            if (view.Code && shown.lastDrawn != 0)
                shown.lastDrawn = r; // the end record shows as nothing
            break;
        }
        if (viewShows(store, r)) {
            area.Left = left;
            if (!anyShown) {
                shown.firstDrawn = r;
                // The connectors open at the top come from the source, not from the screen drawn before.
                if (connect)
                    restartConnectorsAt(documents::Display, area, r, Settings().FormatOptions[documents::Display]);
            }
            anyShown = true;
            int32_t wraps = 0;
            DisplaySourceRecord(r, area, wraps);
            shown.lastDrawn = r;
            if (Display().FirstShownRecord == 0)
                Display().FirstShownRecord = r;
        } else if (r == 1 && Reading().RecordLabel != nullptr) {
            Reading().RecordLabel->show("Form Def...");
        }
        if (r == std::numeric_limits<int16_t>::max())
            break;
    }
    // The last record of the file drawn whole down to the bottom edge: the end is on the screen too.
    // A last record cut by the edge is not: the screen can still move on to show it whole.
    if (!shown.endReached && lastTaken > 0 && lastTaken < store.RecordCount && area.Top <= area.Bottom &&
        !hasTokens(store, static_cast<int16_t>(lastTaken + 1))) {
        shown.endReached = true;
        if (view.Code && shown.lastDrawn != 0)
            shown.lastDrawn = static_cast<int16_t>(lastTaken + 1);
    }
    if (!anyShown && !allowEmpty)
        return shown;
    Surface& picture = MediumSurface(documents::Display);
    if (!anyShown) {
        SetDisplayAttributes(Settings().Elements[documents::KeyWords].Attributes[documents::Display], false);
        picture.setCurrentX(0);
        picture.setCurrentY(0);
        // With code shown too, an empty view means no code: say so.
        picture.print(view.FormDef && !view.Code ? NoFormDefinitionsText : NoCodeText, true);
        shown.lastDrawn = lastTaken;
    }
    if (connect && lastTaken > 0) {
        const engine::Record& last = store.Records[static_cast<size_t>(lastTaken)];
        int16_t level = last.Indent;
        if (last.FirstToken != 0 && last.FirstStatement > 0 &&
            (store.Statements[static_cast<size_t>(last.FirstStatement)].Flags & engine::StatementFlags::Indent))
            ++level;
        ControlLinesAtBottom(documents::Display, area.Top, level);
    }
    return shown;
}

Screenful drawProject(int16_t line, PageArea area)
{
    Display().FirstShownRecord = 1;
    const std::vector<std::string>& lines = documents::Project().ProjectLines;
    Screenful shown;
    for (int16_t l = std::max<int16_t>(1, line); area.Top < area.Bottom && l <= projectLineCount(); ++l) {
        if (shown.firstDrawn == 0)
            shown.firstDrawn = l;
        int32_t wraps = 0;
        DisplayProjectRecord(lines[static_cast<size_t>(l)], area, wraps);
        shown.lastDrawn = l;
    }
    shown.endReached = shown.lastDrawn >= projectLineCount();
    return shown;
}

// The start of the screenful that ends with the file's last record (or the
// project's last line) whole: the records are measured from the end back until
// the next one would not fit. A last record taller than the picture is a
// screenful of its own. The file is read to its end first.
int16_t measureLastScreenfulStart(const PageArea& area)
{
    MeasuringSurface measuring(MediumSurface(documents::Display));
    Surface* picture = Output().DisplayPicture;
    Output().DisplayPicture = &measuring;
    struct Restore {
        Surface* picture;
        ~Restore() { Output().DisplayPicture = picture; }
    } restore{picture};

    const bool project = projectShown();
    int16_t last = project ? projectLineCount() : -1;
    if (!project)
        documents::LmbbParseRecord(last, Reading().RecordLabel);
    const engine::SourceStore& store = App().Store;
    int16_t start = 0;
    float used = 0;
    for (int16_t r = last; r >= 1; --r) {
        if (!project && (!hasTokens(store, r) || !viewShows(store, r)))
            continue;
        PageArea one = area;
        one.Top = 0;
        int32_t wraps = 0;
        if (project)
            DisplayProjectRecord(documents::Project().ProjectLines[static_cast<size_t>(r)], one, wraps);
        else
            DisplaySourceRecord(r, one, wraps);
        if (start != 0 && used + one.Top > area.Bottom)
            break;
        used += one.Top;
        start = r;
    }
    return std::max<int16_t>(start, 1);
}

// The end of the file is known: the shown file has been read to its end (a project always is).
bool endKnown()
{
    return projectShown() || !App().InputFile;
}

// The start of the last screenful, measured once per picture size.
int16_t lastScreenfulStart(const PageArea& area)
{
    DisplayShared& display = Display();
    if (!display.DisplaySizeKnown) {
        display.LastScreenfulStart = measureLastScreenfulStart(area);
        display.LastScaleWidth = area.Width;
        display.LastScaleHeight = area.Height;
        display.DisplaySizeKnown = true;
    }
    return display.LastScreenfulStart;
}

int16_t clampToScroll(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, 0, ScrollLimit));
}

// While the file is still being read: records read so far scaled by the share of bytes read.
int16_t estimatedMaximum(int16_t largeChange)
{
    const engine::SourceFile& file = *App().InputFile;
    if (file.position() == 0)
        return ScrollLimit;
    const double estimate = static_cast<double>(App().Store.RecordCount) * static_cast<double>(file.size()) /
                                static_cast<double>(file.position()) +
                            largeChange;
    return estimate >= ScrollLimit ? ScrollLimit : clampToScroll(static_cast<int64_t>(estimate));
}

void updateScrollBar(const Screenful& shown, const PageArea& area)
{
    documents::ScrollBarView* bar = Reading().ScrollBar;
    if (bar == nullptr)
        return;
    const documents::ReadingShared& reading = Reading();
    const bool project = projectShown();
    const int32_t difference = reading.BottomRecord - reading.TopRecord - 1;
    if (!project)
        bar->setLargeChange(static_cast<int16_t>(difference > 0 ? difference : 1));
    else if (!shown.endReached)
        bar->setLargeChange(static_cast<int16_t>(std::max(1, difference)));

    // Once the end is known the maximum is the start of the last screenful; while the file is read, an estimate.
    int32_t maximum = endKnown() ? lastScreenfulStart(area) : estimatedMaximum(bar->largeChange());
    // A screen that does not reach the end can always move on.
    if (!shown.endReached)
        maximum = std::max<int32_t>(maximum, reading.TopRecord + 1);
    // The scroll box always stands on the first record shown.
    maximum = std::max<int32_t>({maximum, reading.TopRecord, bar->minimum()});
    bar->setMaximum(clampToScroll(maximum));
    bar->setValue(std::clamp(reading.TopRecord, bar->minimum(), bar->maximum()));
}

void drawScreenful(int16_t& Record);

} // namespace

DisplayShared& Display()
{
    return displayShared;
}

void LmbbDisplayFile(int16_t& Record)
{
    support::TraceScope trace(Log.LogTraceApp, "LmbbDisplayFile");
    DisplayShared& display = Display();
    if (display.DisplayActive || display.PrintingActive)
        return;
    drawScreenful(Record);
    // After the controls are enabled again, so that the picture can take the focus.
    if (display.ShowPicture)
        display.ShowPicture();
}

namespace {

// The procedure chosen in the list lies on the last screenful below its top: it stays chosen.
bool chosenProcedureShownBelowTop()
{
    const documents::ReadingShared& reading = Reading();
    const int chosen = reading.ProcList != nullptr ? reading.ProcList->selected() : -1;
    if (!Display().EndOnScreen || chosen < 0 || static_cast<size_t>(chosen) >= reading.vLmbProc.size())
        return false;
    const int16_t record = reading.vLmbProc[static_cast<size_t>(chosen)].Record;
    return record > reading.TopRecord && record <= reading.BottomRecord;
}

void drawScreenful(int16_t& Record)
{
    DisplayShared& display = Display();
    DrawingScope drawing;
    documents::ReadingShared& reading = Reading();
    documents::ScrollBarView* bar = reading.ScrollBar;
    Surface& picture = MediumSurface(documents::Display);
    const bool project = projectShown();
    if (project)
        SetDisplayAttributes(Settings().Elements[documents::ProjectFile].Attributes[documents::Display], false);

    if ((!project && App().Store.RecordCount == 0) || (project && display.FirstShownRecord == 0)) {
        display.FirstShownRecord = 0;
        display.LastScaleWidth = display.LastScaleHeight = 0;
        display.DisplaySizeKnown = false;
        if (bar != nullptr) {
            bar->setLargeChange(ScrollLimit);
            bar->setMaximum(ScrollLimit);
        }
    }
    PageArea area;
    area.Bottom = area.Height = picture.scaleHeight();
    area.Right = area.Width = picture.scaleWidth();
    if (!project)
        area.Left = TextStartOffset(documents::Display);
    display.DisplaySizeKnown =
        display.DisplaySizeKnown && area.Width == display.LastScaleWidth && area.Height == display.LastScaleHeight;

    // The start. The last screenful is asked for by -1, by a start past the end (the estimated maximum
    // may lie there) and, once the end is known, by a start inside the last screenful.
    const bool lastAsked = Record == -1 || (!project && Record > 1 && pastTheEnd(Record)) ||
                           (Record > 1 && endKnown() && Record > lastScreenfulStart(area));
    Record = lastAsked ? lastScreenfulStart(area) : std::max<int16_t>(Record, 1);

    picture.clear();
    Screenful shown = project ? drawProject(Record, area) : drawSource(Record, area, Record == 1 || lastAsked);
    // A screenful that found the end below its start (reading on to it), or found that the view shows
    // nothing from here on (past the form definition), gives way to the last screenful.
    if (!project && !lastAsked && Record > 1 &&
        (shown.firstDrawn == 0 || (shown.endReached && Record > lastScreenfulStart(area)))) {
        Record = lastScreenfulStart(area);
        picture.clear();
        shown = drawSource(Record, area, true);
    }
    display.EndOnScreen = shown.endReached;
    if (!project && shown.firstDrawn != 0 && shown.firstDrawn != Record) {
        if (Record == 1 && bar != nullptr)
            bar->setMinimum(shown.firstDrawn);
        Record = shown.firstDrawn;
    }
    reading.TopRecord = Record;
    reading.BottomRecord = shown.lastDrawn;
    updateScrollBar(shown, area);
    if (!project && !chosenProcedureShownBelowTop())
        documents::SelectProcOfTopRecord();
    if (reading.RecordLabel != nullptr)
        reading.RecordLabel->show(documents::RecordLabelText(reading.TopRecord));
}

} // namespace

void DisplayFile()
{
    if (documents::FileSet().CurrentFile == 0)
        return;
    // Fonts and options may have changed how tall the records are.
    Display().DisplaySizeKnown = false;
    int16_t record = Reading().TopRecord;
    LmbbDisplayFile(record);
}

bool DisplayScrollable()
{
    const documents::ReadingShared& reading = Reading();
    if (documents::FileSet().CurrentFile == 0 || reading.TopRecord == 0)
        return false;
    const int16_t minimum = reading.ScrollBar != nullptr ? reading.ScrollBar->minimum() : 1;
    return reading.TopRecord > std::max<int16_t>(1, minimum) || !Display().EndOnScreen;
}

void ResetDisplayForNewFile()
{
    DisplayShared& display = Display();
    display.FirstShownRecord = 0;
    display.DisplaySizeKnown = false;
    display.LastScaleWidth = display.LastScaleHeight = 0;
    display.EndOnScreen = false;
    Output().OutputClass.assign(1, documents::Comments);
    if (documents::ScrollBarView* bar = Reading().ScrollBar) {
        bar->setMinimum(1);
        bar->setMaximum(1);
        bar->setValue(1);
    }
}

void DisplayProjectRecord(const std::string& Text, PageArea& Area, int32_t& Wraps)
{
    Surface& picture = MediumSurface(documents::Display);
    const documents::ElementAttributes& attributes =
        Settings().Elements[documents::ProjectFile].Attributes[documents::Display];
    const float lineHeight = attributes.LineHeight;
    const float statementLeft = Area.Left;
    const float whiteSpace = Output().WhiteSpaceSize[documents::Display];
    float x = statementLeft;
    float y = Area.Top;
    Wraps = 0;
    const bool wraps = x + picture.textWidth(Text) > Area.Right;
    const float pieceWidth = Area.Right - (x + whiteSpace) + 1;
    bool belowPicture = false;
    if (Text.find_first_not_of(' ') != std::string::npos) {
        std::vector<std::string> pieces;
        size_t start = 0;    // of the text not yet cut into pieces
        size_t window = 256; // of the text cut at a time: a few pieces, so that a long line is measured once
        while (start < Text.size() && !belowPicture) {
            // The next pieces: those of a window of the text, all but its last (which the window may have cut).
            if (!wraps) {
                pieces.assign(1, Text);
                start = Text.size();
            }
            while (start < Text.size()) {
                const std::string part = Text.substr(start, window);
                SplitOutputToken(part, pieces, pieceWidth, documents::Display);
                if (start + part.size() >= Text.size()) {
                    start = Text.size();
                } else if (pieces.size() < 2) {
                    window *= 2;
                    continue;
                } else {
                    pieces.pop_back();
                    for (const std::string& piece : pieces)
                        start += piece.size();
                }
                break;
            }
            // Draw them, down to the bottom of the picture.
            for (size_t p = 0; p < pieces.size(); ++p) {
                const std::string& piece = pieces[p];
                float from = x;
                if (y == Area.Top) {
                    const size_t blanks = std::min(piece.find_first_not_of(' '), piece.size());
                    if (blanks > 0)
                        from = x + picture.textWidth(piece.substr(0, blanks));
                }
                picture.box(from, y, x + picture.textWidth(piece), y + lineHeight, attributes.BackColor);
                if (picture.currentX() != x)
                    picture.setCurrentX(x);
                if (picture.currentY() != y)
                    picture.setCurrentY(y);
                picture.print(piece, false);
                if (p + 1 < pieces.size() || start < Text.size()) {
                    x = statementLeft + whiteSpace;
                    y += lineHeight;
                    ++Wraps;
                    if (y >= Area.Bottom) {
                        belowPicture = true;
                        break;
                    }
                }
            }
        }
    }
    Area.Top = belowPicture ? y : y + lineHeight;
}

void InstallReadingHooks()
{
    Reading().ClassifyTokens = [](int32_t first, int32_t last) {
        DetermineOutputClass(App().Store.Tokens, Output().OutputClass, first, last);
    };
}

} // namespace lumbra::output
