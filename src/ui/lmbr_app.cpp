/*
 * Connects the document, output and print code to the Qt windows. It owns the main window, the
 * surfaces for screen and printer and the secondary windows, and registers plain pointers to some
 * of them in shared state, where the drivers find them; the destructor takes these back.
 * loadMainWindow has to come before the calls that use the window or its display. User commands go
 * from the window to the drivers, which call back here to move the display, set captions or report
 * print progress. After a file or printer change, enableControls works out afresh what the user
 * may do.
 */
#include "ui/lmbr_app.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/project_file.h"
#include "documents/reading_driver.h"
#include "documents/settings.h"
#include "documents/startup.h"
#include "documents/startup_printer.h"
#include "output/connectors.h"
#include "output/display.h"
#include "output/font_validation.h"
#include "output/output_state.h"
#include "output/print_area.h"
#include "output/print_driver.h"
#include "platform/help_commands.h"
#include "platform/print_setup.h"
#include "platform/printer.h"
#include "platform/qt/display_surface.h"
#include "platform/qt/print_setup_qt.h"
#include "platform/services.h"
#include "print/cups_printer_surface.h"
#include "print/pdf_surface.h"
#include "support/global.h"
#include "support/logging.h"
#include "support/messages.h"
#include "ui/event_guard.h"
#include "ui/lmbr_about.h"
#include "ui/lmbr_navigation.h"
#include "ui/lmbr_print.h"
#include "ui/lmbr_print_status.h"
#include "ui/lmbr_views.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumbra::ui {

namespace {

// For start-up timing and smoke runs: the window closes as the user would close
// it as soon as the event loop runs, without the Open dialog.
bool closeWhenShown()
{
    return qEnvironmentVariableIsSet("LUMBRA_CLOSE_WHEN_SHOWN");
}

// A twip is 1/1440 inch, so 96 dots per inch give 15 twips per pixel. The same 15 is used when
// there is no screen or it reports no resolution.
double screenTwipsPerPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// Rounds to the nearest pixel: at 15 twips per pixel, 100 twips become 7 pixels.
int toPixels(float twips)
{
    return static_cast<int>(std::lround(twips / screenTwipsPerPixel()));
}

float toTwips(int pixels)
{
    return static_cast<float>(pixels * screenTwipsPerPixel());
}

} // namespace

LumbraApp::LumbraApp() = default;

LumbraApp::~LumbraApp()
{
    // The display works on the main window and the picture, so it goes before either of them.
    m_display.reset();
    unloadProjectWindow();
    documents::FileSet().CloseProjectWindow = nullptr;
    documents::ReadingShared& reading = documents::Reading();
    // Shared state is cleared only where it still points at this object's parts; something
    // installed by others since then stays. Without this the pointers would outlive what they
    // point to.
    if (reading.Host == this) {
        reading.Host = nullptr;
        reading.ProcList = nullptr;
        reading.RecordLabel = nullptr;
        reading.ScrollBar = nullptr;
    }
    if (m_displayPicture && output::Output().DisplayPicture == m_displayPicture.get())
        output::Output().DisplayPicture = nullptr;
    if (m_printer && output::Output().Printer == m_printer.get())
        output::Output().Printer = nullptr;
    if (m_printSetup && platform::services().printSetup == m_printSetup.get())
        platform::services().printSetup = nullptr;
    delete m_notice.data();
}

void LumbraApp::showStartupNotice()
{
    // Modeless and without OK: the box stays until closeStartupNotice deletes it. The event loop
    // is not running yet, so pending events are processed by hand to get it on the screen.
    m_notice = LmbbShowAboutForm(false, false);
    QCoreApplication::processEvents();
}

void LumbraApp::closeStartupNotice()
{
    delete m_notice.data();
}

void LumbraApp::fillStartupValues(documents::StartupValues& values)
{
    // The default window font is the about box's: the platform's dialog font. Its
    // family may be an alias ("Sans Serif"); the face actually used is what font
    // validation later compares with, so that is the name kept.
    const QFont font = m_notice.isNull() ? QApplication::font("QDialog") : m_notice->font();
    values.DefaultWindowFontName = QFontInfo(font).family().toStdString();
    // pointSizeF() is -1 for a font whose size was set in pixels; 8 points stand in then.
    values.DefaultWindowFontSize = static_cast<float>(font.pointSizeF() > 0 ? font.pointSizeF() : 8.0);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        values.ScreenWidth = toTwips(screen->geometry().width());
        values.ScreenHeight = toTwips(screen->geometry().height());
    }
}

void LumbraApp::clearOutputState()
{
    output::Output().Connectors.assign(output::InitialConnectorSlots, output::ConnectorSlot{});
}

// The window comes first because the command and navigation wiring reaches into it, and the
// display last because it is built on both the window and the picture.
void LumbraApp::loadMainWindow()
{
    m_window = std::make_unique<LMBR>();
    connectCommands();
    connectNavigation();
    // Closing the window takes the same route as the Exit command.
    m_window->setCloseHandler([this] { documents::LmbbCloseApp(*this); });
    // The display picture: the surface the screen fonts are measured and drawn on.
    const qreal dpi =
        QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
    m_displayPicture = std::make_unique<platform::qt::DisplaySurface>(QSize(640, 480), 1.0, dpi);
    output::Output().DisplayPicture = m_displayPicture.get();
    m_display = std::make_unique<LMBRDisplay>(*m_window, *this, *m_displayPicture);
}

void LumbraApp::connectCommands()
{
    LMBR& window = *m_window;
    window.setCommand("mnuFilExit", [this] { documents::LmbbCloseApp(*this); });
    // A print setup service that is already registered is kept; the Qt one is made and registered
    // only when there is none.
    if (platform::services().printSetup == nullptr) {
        m_printSetup = std::make_unique<platform::qt::QtPrintSetupService>(&window);
        platform::services().printSetup = m_printSetup.get();
    }
    // Print setup may change the printer, so the controls are worked out again afterwards.
    window.setCommand("mnuFilPrintSetup", [this] {
        output::LmbbPrintSetup(*this);
        enableControls();
    });
    window.setCommand("mnuHelContents", [this] { showHelp(platform::HelpCommand::Contents); });
    window.setCommand("mnuHelSearch", [this] { showHelp(platform::HelpCommand::PartialKey); });
    window.setCommand("mnuHelHelp", [this] { showHelp(platform::HelpCommand::HelpOnHelp); });
    window.setCommand("mnuHelAbout", [this] { LmbbShowAboutForm(true, true, m_window.get()); });
    // The project window comes and goes with projects, so it is looked up at the time of the
    // click.
    window.setCommand("mnuWinProjectWindow", [this] {
        if (m_project)
            m_project->show();
    });
    window.action("mnuWinProjectWindow")->setEnabled(false); // until a project is open
    connectPrintCommands();
    connectOptionCommands();
}

void LumbraApp::connectPrintCommands()
{
    // Printing lets the window repaint and the status window's Cancel act,
    // often enough for a click to be seen at once, not after every record.
    output::Output().YieldToEvents = [since = QElapsedTimer()]() mutable {
        constexpr qint64 EveryMilliseconds = 40;
        // The timer starts out invalid, so the first call processes events at once. Later calls
        // return until 40 ms have passed since the last processing ended: after one at 0, calls at
        // 10 and 39 do nothing and one at 41 acts.
        if (since.isValid() && since.elapsed() < EveryMilliseconds)
            return;
        QCoreApplication::processEvents();
        since.start();
    };
    output::Printing().ShowStatus = [this](const std::string& text) { showPrintStatus(text); };
    const auto finished = [this](const print::PrintOutcome& outcome) { printJobFinished(outcome); };
    // A print dialog set earlier is kept. The default one reports its result through
    // support::Status, which is therefore read straight after the call.
    if (!m_printDialog) {
        m_printDialog = [this](print::PrintChoice& choice, bool isProject) {
            LmbbLMBRPrintProcessDialog(choice.AllFiles, choice.ProcSelected, choice.ProcContents, choice.Headings,
                                       isProject, m_window.get(), &choice.OnePdf);
            return support::Status == support::StatusDialogOK;
        };
    }
    // Each command ends by forgetting a Cancel that came too late to stop anything.
    m_window->setCommand("mnuFilPrint", [this, finished] {
        print::LmbbPrint(*this, m_printDialog, finished);
        documents::Reading().CancelRequest = false;
    });
    m_window->setCommand("mnuFilPrintContents", [this, finished] {
        print::LmbbPrintProcContents(*this, finished);
        documents::Reading().CancelRequest = false;
    });
    m_window->setCommand("mnuFilPrintContentsProject", [this, finished] {
        print::LmbbPrintProcContentsProject(*this, finished);
        documents::Reading().CancelRequest = false;
    });
}

void LumbraApp::printJobFinished(const print::PrintOutcome& outcome)
{
    // The outcome is logged even when no status window was made, as in printing off screen.
    support::LobWrite("PrintOutcome=|" + outcome.text + "|");
    if (m_printStatus)
        m_printStatus->showOutcome(outcome);
}

// The navigation row: the reading driver moves through the file, the file
// buttons show the neighbouring file of the file set.
void LumbraApp::connectNavigation()
{
    LMBR* window = m_window.get();
    m_controls = window->navigationControls();
    m_procList = std::make_unique<ComboProcList>(m_controls.procList);
    m_recordLabel = std::make_unique<LabelRecordView>(m_controls.record);
    m_scrollBar = std::make_unique<DisplayScrollBar>(m_controls.scrollBar);
    // The reading driver works through these plain pointers. The objects stay owned here, so they
    // must live until the destructor withdraws them.
    documents::ReadingShared& reading = documents::Reading();
    reading.ProcList = m_procList.get();
    reading.RecordLabel = m_recordLabel.get();
    reading.ScrollBar = m_scrollBar.get();
    reading.Host = this;

    // Builds the event name from the control's, for example "cmdFileNext_Click", and runs the
    // handler through handleEvent. With the window as context, the connection ends when the window
    // does.
    const auto onClick = [window](QPushButton* button, const char* name, auto handler) {
        QObject::connect(button, &QPushButton::clicked, window,
                         [name, handler] { handleEvent("LMBR", std::string(name) + "_Click", handler); });
    };
    onClick(m_controls.procNext, "cmdProcNext", [] { documents::cmdProcNext_Click(); });
    onClick(m_controls.procPrevious, "cmdProcPrev", [] { documents::cmdProcPrev_Click(); });
    // The current file is read at the click, not when the button is connected, so the step is
    // taken from whichever file is then shown.
    onClick(m_controls.fileNext, "cmdFileNext", [this] { showFile(documents::FileSet().CurrentFile + 1); });
    onClick(m_controls.filePrevious, "cmdFilePrev", [this] { showFile(documents::FileSet().CurrentFile - 1); });
    // Qt sends activated only for a choice by the user, so filling or moving the list from code
    // does not start this handler.
    QObject::connect(m_controls.procList, &QComboBox::activated, window,
                     [] { handleEvent("LMBR", "cboProc_Click", [] { documents::cboProc_Click(); }); });
}

void LumbraApp::showFile(int which)
{
    documents::LmbbProcessFile(*this, static_cast<int16_t>(which));
    enableControls();
}

// Qt keeps the value within the bar's range and signals nothing when it stays the same, so
// scrolling to the current record causes no redraw.
void LumbraApp::scrollTo(int16_t record)
{
    // The scroll bar's change redraws the display from that record.
    if (m_controls.scrollBar != nullptr)
        m_controls.scrollBar->setValue(record);
}

void LumbraApp::showHelp(int command)
{
    support::zbHelp(documents::App().HelpFileName, static_cast<int16_t>(command));
}

void LumbraApp::validatePrinterFonts()
{
    // The default printer's surface, measured on before anything is printed.
    if (documents::Settings().PrinterAvailable && !m_printer)
        usePrinterSurface();
    // Tested again because making the surface can fail and leave no printer.
    if (output::Output().Printer != nullptr)
        output::ValidateAllPrinterFonts(true);
}

// Replaces the printer surface to match the settings: none without a printer, the PDF printer for
// the built-in name, otherwise a CUPS queue.
void LumbraApp::usePrinterSurface()
{
    const documents::SettingsState& settings = documents::Settings();
    std::unique_ptr<output::Surface> surface;
    if (settings.PrinterAvailable) {
        if (settings.PrinterName == platform::BuiltInPdfPrinterName) {
            // The PDF printer's folder is made when a document is printed into it.
            surface = print::MakePdfPrinter();
        } else {
            // A system printer: each document a PDF on the queue's paper, sent to the queue.
            const std::optional<platform::PaperSize> paper = documents::CurrentPrinterPaper();
            // A queue that cannot be set up is reported to the user and leaves the surface empty,
            // so the program goes on without a printer surface.
            try {
                surface = std::make_unique<print::CupsPrinterSurface>(
                    settings.PrinterName, paper ? paper->name : std::string(),
                    [](const std::string& folder) { return print::MakePdfPrinter(std::string(), folder); });
            } catch (const support::PlatformError& error) {
                support::ShowMessage(error.text, platform::MessageIcon::Exclamation);
            }
        }
    }
    // The shared pointer is switched before m_printer is assigned, because that assignment
    // destroys the old surface. The refresh flag marks the printer cache for renewal.
    output::OutputShared& out = output::Output();
    out.Printer = surface.get();
    out.RefreshPrinterCache = true;
    m_printer = std::move(surface);
}

void LumbraApp::setPageLayoutEnabled(bool enabled)
{
    m_window->setPageLayoutAllowed(enabled);
}

void LumbraApp::computePrintArea()
{
    output::ComputePrintArea();
}

void LumbraApp::moveMainWindow(const documents::WindowRect& twips)
{
    // A rectangle without a size leaves the window as it is.
    if (twips.Width <= 0 || twips.Height <= 0)
        return;
    QRect rect(toPixels(twips.Left), toPixels(twips.Top), toPixels(twips.Width), toPixels(twips.Height));
    // A rectangle saved on a screen that is gone (undocked, a smaller display)
    // would put the window where nobody sees it, and a hand-edited size may not
    // fit any desktop: such a window is moved onto the main screen and fitted.
    bool seen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        seen = seen || screen->availableGeometry().intersects(rect);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect desktop = primary->availableVirtualGeometry();
        const bool tooLarge = rect.width() > desktop.width() || rect.height() > desktop.height();
        if (!seen || tooLarge) {
            // A window that can be seen but is too large is fitted to the whole desktop, an unseen
            // one to the main screen.
            const QRect available = seen ? desktop : primary->availableGeometry();
            rect.setSize(rect.size().boundedTo(available.size()));
            // The size is limited first, so the upper bound cannot fall below the lower, as
            // std::clamp requires. QRect's right() is left + width - 1, hence the + 1: on a screen
            // 1920 wide starting at 0, a window 800 wide saved at 3000 moves to 1919 + 1 - 800 =
            // 1120.
            rect.moveLeft(std::clamp(rect.left(), available.left(), available.right() + 1 - rect.width()));
            rect.moveTop(std::clamp(rect.top(), available.top(), available.bottom() + 1 - rect.height()));
        }
    }
    m_window->setGeometry(rect);
}

void LumbraApp::validateScreenFonts()
{
    if (output::Output().DisplayPicture != nullptr)
        output::ValidateAllScreenFonts();
}

void LumbraApp::applyStartupStates()
{
    const documents::SettingsState& settings = documents::Settings();
    const support::LogShared& log = support::Log;
    // The window gets a snapshot of the settings and log switches. Note that the error trap fact
    // is inverted: it is true when traps are off.
    StartupFacts facts;
    facts.logOpenedAtStart = settings.LogOpenedAtStart;
    facts.errorTrapsDisabled = !support::Global.ErrorTrapsEnabled;
    facts.fixUpTrapsEnabled = support::Global.FixUpTrapsEnabled;
    facts.logEvents = log.LogEvents;
    facts.logIniFile = log.LogIniFile;
    facts.logDebug = log.LogDebug;
    facts.logTraceApp = log.LogTraceApp;
    facts.logTracePackage = log.LogTracePackage;
    facts.vbLevel4 = settings.VBLevel == "4";
    facts.printerDefined = !settings.PrinterName.empty();
    facts.helpFileFound = !documents::App().HelpFileName.empty();
    facts.codePage = settings.CodePage;
    m_window->applyStartupStates(facts);
}

void LumbraApp::showMainWindow()
{
    // Printing from the command line off screen: nobody could see the window.
    if (printingUnseen())
        return;
    m_window->show();
    QCoreApplication::processEvents();
}

// Both conditions count: an off-screen run without arguments still shows its windows.
bool LumbraApp::printingUnseen()
{
    return !platform::services().program.arguments.empty() && QGuiApplication::platformName() == "offscreen";
}

void LumbraApp::getFilesToProcess()
{
    // A start-up timing run has nobody to answer the Open dialog.
    if (closeWhenShown())
        return;
    documents::LmbbGetFilesToProcess(*this);
}

int LumbraApp::runEventLoop()
{
    // The timer fires once the loop runs, so the close arrives inside exec() and passes through
    // the close handler like a user's.
    if (closeWhenShown())
        QTimer::singleShot(0, m_window.get(), [this] { m_window->close(); });
    return QApplication::exec();
}

void LumbraApp::disableControls()
{
    m_window->DisableLMBRControls();
    if (m_project)
        m_project->setEnabled(false);
}

// Sets the controls from the current state rather than from what changed, so it can be called
// after any command. The project window is enabled only while a project is open.
void LumbraApp::enableControls()
{
    const documents::FileSetShared& files = documents::FileSet();
    ControlFacts facts;
    facts.currentFile = files.CurrentFile;
    facts.fileCount = files.UBound();
    facts.projectOpen = files.ProjectOpen;
    facts.printerAvailable = documents::Settings().PrinterAvailable;
    facts.procedureCount = m_procList ? m_procList->count() : 0;
    facts.scrollable = output::DisplayScrollable();
    m_window->EnableLMBRControls(facts);
    if (m_project)
        m_project->setEnabled(files.ProjectOpen);
}

void LumbraApp::setBusyPointer(bool busy)
{
    // Qt stacks override cursors, so repeated calls must not push twice: after true, true, false
    // the pointer has to be normal again.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void LumbraApp::showPrintStatus(const std::string& text)
{
    // Logged before the check, so an off-screen run leaves its progress in the log.
    support::LobWrite("PrintStatus=|" + text + "|");
    if (printingUnseen())
        return;
    if (!m_printStatus) {
        m_printStatus = std::make_unique<LMBRPrintStatus>();
        m_printStatus->setCancelJobs([] { return print::CancelQueuedJobs(); });
    }
    m_printStatus->showStatus(text);
}

void LumbraApp::hidePrintStatus()
{
    if (m_printStatus)
        m_printStatus->hide();
}

void LumbraApp::parseProjectFile()
{
    // The window is made and registered before parsing starts, and reused if it already exists.
    // The main window is its parent.
    if (!m_project)
        m_project = new LMBRProject(*this, m_window.get());
    documents::Project().Window = m_project.data();
    documents::FileSet().CloseProjectWindow = [this] { unloadProjectWindow(); };
    documents::ParseProjectFile(*this);
}

void LumbraApp::unloadProjectWindow()
{
    if (documents::Project().Window == m_project.data())
        documents::Project().Window = nullptr;
    if (m_project) {
        m_project->hide();
        // Deletion waits for the event loop, so the window may be unloaded from one of its own
        // handlers. Clearing the pointer at once makes the next parseProjectFile build a new
        // window.
        m_project->deleteLater();
        m_project.clear();
    }
}

void LumbraApp::setCaption(const std::string& caption)
{
    m_window->setWindowTitle(QString::fromStdString(caption));
}

void LumbraApp::setRecordLabel(const std::string& text)
{
    if (m_controls.record != nullptr)
        m_controls.record->setText(QString::fromStdString(text));
}

// Until loadMainWindow has made the display, the bare picture is cleared if it exists.
void LumbraApp::clearDisplay()
{
    if (m_display)
        m_display->clear();
    else if (m_displayPicture)
        m_displayPicture->clear();
}

void LumbraApp::processEvents()
{
    QCoreApplication::processEvents();
}

void LumbraApp::processProjectFile()
{
    m_display->showProjectFile();
}

void LumbraApp::resetOutputClasses()
{
    output::ResetConnectors();
}

void LumbraApp::showFromRecord1()
{
    m_display->showFrom(1);
}

void LumbraApp::setFileButtons(bool previous, bool next)
{
    if (m_controls.filePrevious != nullptr)
        m_controls.filePrevious->setEnabled(previous);
    if (m_controls.fileNext != nullptr)
        m_controls.fileNext->setEnabled(next);
}

void LumbraApp::closeHelpViewer()
{
    support::InvokeWinHelp(documents::App().HelpFileName, static_cast<int16_t>(platform::HelpCommand::Quit), 0);
}

void LumbraApp::unloadSecondaryWindows()
{
    // The status window is destroyed at once, the project window through its delayed deletion.
    m_printStatus.reset();
    unloadProjectWindow();
}

documents::TraceChecks LumbraApp::traceChecks()
{
    const auto checked = [this](const char* name) { return m_window->action(name)->isChecked(); };
    documents::TraceChecks checks;
    checks.LogEvents = checked("mnuDebLogEvents");
    checks.LogIniFile = checked("mnuDebLogIniFile");
    checks.LogMiscellaneous = checked("mnuDebLogMiscellaneous");
    checks.LogTraceApplication = checked("mnuDebLogTraceApplication");
    checks.LogTracePackages = checked("mnuDebLogTracePackages");
    return checks;
}

documents::WindowRect LumbraApp::normalWindowRect()
{
    // A minimised, maximised or full-screen window is first restored, so that the size saved is
    // the one it has in its normal state.
    if (m_window->isMinimized() || m_window->isMaximized() || m_window->isFullScreen())
        m_window->showNormal();
    // The geometry without the frame is taken because moveMainWindow sets it back with
    // setGeometry; mixing the two would shift the window at every start. Visibility is tested
    // before hide(), which the caller gets as a side effect.
    const QRect frame = m_window->isVisible() ? m_window->geometry() : m_window->normalGeometry();
    m_window->hide();
    documents::WindowRect rect;
    rect.Left = toTwips(frame.x());
    rect.Top = toTwips(frame.y());
    rect.Width = toTwips(frame.width());
    rect.Height = toTwips(frame.height());
    return rect;
}

void LumbraApp::unloadMainWindow()
{
    // The flag goes first because close() runs the window's close handling before it returns.
    m_window->setAppClosing(true);
    m_window->close();
}

void LumbraApp::endProgram()
{
    // Makes exec() in runEventLoop return 0; it has no effect while no event loop is running.
    QCoreApplication::exit(0);
}

} // namespace lumbra::ui
