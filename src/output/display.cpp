#include "output/display.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/reading_driver.h"
#include "documents/settings_records.h"
#include "engine/sourcefile.h"
#include "output/connectors.h"
#include "output/elements.h"
#include "output/layout.h"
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
    return static_cast<int16_t>(Display().ProjectLines.size() - 1);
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

// The start of the last screenful when its size is not known yet.
int16_t lastScreenfulStart(documents::ScrollBarView* bar)
{
    if (projectShown())
        return static_cast<int16_t>(std::max(1, projectLineCount() - 1));
    const engine::SourceStore& store = App().Store;
    int16_t last = -1;
    documents::LmbbParseRecord(last, Reading().RecordLabel);
    const documents::ViewOptions& view = Settings().ViewOptions[documents::Display];
    int32_t record = last;
    if (view.FormDef && !view.Code) {
        record = 1;
        while (record < store.RecordCount && hasTokens(store, static_cast<int16_t>(record)) &&
               formDefinitionRecord(store, static_cast<int16_t>(record)))
            ++record;
    }
    const int32_t largeChange = bar != nullptr ? bar->largeChange() : 0;
    return static_cast<int16_t>(std::max<int32_t>(1, record - (largeChange + 1)));
}

struct Screenful {
    int16_t firstDrawn = 0;   // first record or line drawn; 0 for none
    int16_t lastDrawn = 0;    // last record or line drawn
    bool endReached = false;  // the end record (or the last project line) is on the screen
};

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
                shown.lastDrawn = r;  // the end record shows as nothing
            break;
        }
        const bool formDefinition = formDefinitionRecord(store, r);
        if ((view.Code && !formDefinition) || (view.FormDef && formDefinition)) {
            area.Left = left;
            if (!anyShown) {
                shown.firstDrawn = r;
                if (connect) {
                    reopenEnclosingConnectors(documents::Display, area, r,
                                              Settings().FormatOptions[documents::Display]);
                    ControlLinesAtTop(documents::Display, area, store.Records[static_cast<size_t>(r - 1)].Indent);
                }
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
    const std::vector<std::string>& lines = Display().ProjectLines;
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

void updateScrollBar(const Screenful& shown, bool lastAsked, float width, float height)
{
    documents::ScrollBarView* bar = Reading().ScrollBar;
    if (bar == nullptr)
        return;
    DisplayShared& display = Display();
    const documents::ReadingShared& reading = Reading();
    const bool project = projectShown();
    const int32_t difference = reading.BottomRecord - reading.TopRecord - 1;
    if (!project)
        bar->setLargeChange(static_cast<int16_t>(difference > 0 ? difference : 1));
    else if (!shown.endReached)
        bar->setLargeChange(static_cast<int16_t>(std::max(1, difference)));

    int32_t maximum = bar->maximum();
    if (shown.endReached && !display.DisplaySizeKnown) {
        maximum = reading.TopRecord;
        display.LastScaleWidth = width;
        display.LastScaleHeight = height;
        display.DisplaySizeKnown = true;
    } else if (!project && App().InputFile) {
        maximum = estimatedMaximum(bar->largeChange());
    } else if (!display.DisplaySizeKnown) {
        const int32_t count = project ? projectLineCount() : App().Store.RecordCount;
        maximum = lastAsked ? reading.BottomRecord + 1 : count - bar->largeChange() - 1;
    }
    // The scroll box always stands on the first record shown.
    maximum = std::max<int32_t>({maximum, reading.TopRecord, bar->minimum()});
    bar->setMaximum(clampToScroll(maximum));
    bar->setValue(std::clamp(reading.TopRecord, bar->minimum(), bar->maximum()));
}

void drawScreenful(int16_t& Record);

}  // namespace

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
    const float width = picture.scaleWidth();
    const float height = picture.scaleHeight();
    display.DisplaySizeKnown =
        display.DisplaySizeKnown && width == display.LastScaleWidth && height == display.LastScaleHeight;

    // The estimated maximum may lie past the real end: a start there asks for the last screenful.
    bool lastAsked = Record == -1 || (!project && Record > 1 && pastTheEnd(Record));
    const auto lastStart = [&] {
        const int16_t start = display.DisplaySizeKnown && bar != nullptr ? bar->maximum() : lastScreenfulStart(bar);
        return std::max<int16_t>(start, 1);
    };
    Record = lastAsked ? lastStart() : std::max<int16_t>(Record, 1);

    picture.clear();
    PageArea area;
    area.Bottom = area.Height = height;
    area.Right = area.Width = width;
    if (!project && Settings().FormatOptions[documents::Display].ConnectControls)
        area.Left = 2 * Output().ConnectorSize[documents::Display];

    Screenful shown = project ? drawProject(Record, area) : drawSource(Record, area, Record == 1 || lastAsked);
    if (!project && shown.firstDrawn == 0 && Record > 1 && !lastAsked) {
        // Nothing the view shows lies from here on (past the form definition): its last screenful instead.
        lastAsked = true;
        Record = lastStart();
        picture.clear();
        shown = drawSource(Record, area, true);
    }
    if (!project && lastAsked) {
        // The start counted back from the end leaves the last record cut by the bottom edge when the
        // screen's own last record was cut: move on until the end is wholly on the screen.
        const int16_t lastRecord = static_cast<int16_t>(App().Store.RecordCount - 1);
        while (!shown.endReached && shown.firstDrawn != 0 && Record < lastRecord) {
            ++Record;
            picture.clear();
            shown = drawSource(Record, area, true);
        }
    }
    display.EndOnScreen = shown.endReached;
    if (!project && shown.firstDrawn != 0 && shown.firstDrawn != Record) {
        if (Record == 1 && bar != nullptr)
            bar->setMinimum(shown.firstDrawn);
        Record = shown.firstDrawn;
    }
    reading.TopRecord = Record;
    reading.BottomRecord = shown.lastDrawn;
    updateScrollBar(shown, lastAsked, width, height);
    if (!project)
        documents::SelectProcOfTopRecord();
    if (reading.RecordLabel != nullptr)
        reading.RecordLabel->show("Record: " + n(reading.TopRecord));
}

}  // namespace

void DisplayFile()
{
    if (documents::FileSet().CurrentFile == 0)
        return;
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
        size_t start = 0;     // of the text not yet cut into pieces
        size_t window = 256;  // of the text cut at a time: a few pieces, so that a long line is measured once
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

void LoadProjectLines(const std::string& fileName)
{
    engine::SourceFile file = engine::SourceFile::open(fileName);
    std::vector<std::string>& lines = Display().ProjectLines;
    lines.assign(1, std::string());
    while (!file.atEnd() && lines.size() < static_cast<size_t>(ScrollLimit))
        lines.emplace_back(file.readLine());
}

void InstallReadingHooks()
{
    Reading().ClassifyTokens = [](int32_t first, int32_t last) {
        DetermineOutputClass(App().Store.Tokens, Output().OutputClass, first, last);
    };
}

}  // namespace lumbra::output
