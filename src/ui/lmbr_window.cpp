/*
 * Builds the main window's menu tree and registers its entries by name, and the rest of the code
 * finds them through those names. Items start disabled; setCommand gives one a handler and enables
 * it, and applyStartupStates lays the start-up facts over that. Facts about the printer and the
 * help file are stored, so the two calls may come in either order. The window also sends close
 * requests to a handler and watches key presses for the sequence that reveals the Debug menu.
 */
#include "ui/lmbr_window.h"

#include "documents/debug_controls.h"
#include "support/code_page.h"
#include "ui/event_guard.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace lumbra::ui {

namespace {
constexpr const char* Tag = "LMBR";
} // namespace

LMBR::LMBR(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("LMBR");
    setWindowTitle("Lumbra for Visual Basic");
    createMenus();
    createDisplayControls();
    // The window filters its own events, so key presses arriving at it go through eventFilter, not
    // just those of the display.
    installEventFilter(this);
}

LMBR::~LMBR() = default;

QAction* LMBR::action(const std::string& name) const
{
    const auto found = m_actions.find(name);
    // An unknown name gives null. Many callers here use the result unchecked, so a name changed in
    // createMenus must be changed at its lookups too.
    return found == m_actions.end() ? nullptr : found->second;
}

QMenu* LMBR::menu(const std::string& name) const
{
    const auto found = m_menus.find(name);
    return found == m_menus.end() ? nullptr : found->second;
}

QMenu* LMBR::addMenu(QMenu* parent, const char* name, const char* caption)
{
    // A null parent puts the menu on the menu bar.
    QMenu* made = parent == nullptr ? menuBar()->addMenu(caption) : parent->addMenu(caption);
    made->setObjectName(name);
    made->menuAction()->setObjectName(name);
    m_menus[name] = made;
    // The menu's action is registered under the same name, because showing or hiding a menu goes
    // through it: action("mnuDebug") controls the whole Debug menu.
    m_actions[name] = made->menuAction();
    return made;
}

QAction* LMBR::addItem(QMenu* menu, const char* name, const char* caption, bool checkable)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(checkable);
    item->setEnabled(false); // until setCommand gives it a handler
    m_actions[name] = item;
    return item;
}

QAction* LMBR::addSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    // Registered like a command so that it can be shown or hidden by name, as applyStartupStates
    // does with mnuOptSep1.
    m_actions[name] = separator;
    return separator;
}

void LMBR::createMenus()
{
    QMenu* file = addMenu(nullptr, "mnuFile", "&File");
    addItem(file, "mnuFilOpen", "&Open...");
    addSeparator(file, "mnuFilSep1");
    addItem(file, "mnuFilClose", "&Close");
    addItem(file, "mnuFilCloseAll", "Close &All");
    addSeparator(file, "mnuFilSep2");
    addItem(file, "mnuFilPageLayout", "Page &Layout...");
    addItem(file, "mnuFilPrint", "&Print...");
    addItem(file, "mnuFilPrintSetup", "Print &Setup...");
    addSeparator(file, "mnuFilSep3");
    addItem(file, "mnuFilPrintContents", "Print Co&ntents");
    addItem(file, "mnuFilPrintContentsProject", "Print Pro&ject Contents ");
    // Item 0 of the open-file list: a hidden separator; the file items follow it.
    addSeparator(file, "mnuFilName")->setVisible(false);
    addSeparator(file, "mnuFilSep4");
    addItem(file, "mnuFilExit", "E&xit");

    QMenu* options = addMenu(nullptr, "mnuOptions", "&Options");
    addItem(options, "mnuOptColors", "&Colors...");
    addItem(options, "mnuOptFonts", "&Fonts...");
    // This separator and the Dialect item stay hidden until applyStartupStates finds vbLevel4 set.
    addSeparator(options, "mnuOptSep1")->setVisible(false);
    addItem(options, "mnuOptDialect", "&Dialect...")->setVisible(false);
    addSeparator(options, "mnuOptSep2");
    addItem(options, "mnuOptFileExt", "File &Extensions...");
    addSeparator(options, "mnuOptSep3");
    addItem(options, "mnuOptFormat", "Forma&t...");
    addSeparator(options, "mnuOptSep4");
    addItem(options, "mnuOptView", "&View...");
    addSeparator(options, "mnuOptSep5");
    QMenu* codePages = addMenu(options, "mnuOptCodePage", "Code &Page");
    // The group is exclusive by default, so picking one code page unchecks the one before.
    auto* group = new QActionGroup(codePages);
    // The items come from the same list that checkCodePage walks, so its lookups by number find
    // them.
    for (const support::CodePageInfo& page : support::KnownCodePages())
        group->addAction(addItem(codePages, codePageItemName(page.number).c_str(), page.caption, true));

    QMenu* window = addMenu(nullptr, "mnuWindow", "&Window");
    addItem(window, "mnuWinProjectWindow", "&Project Window");

    QMenu* debug = addMenu(nullptr, "mnuDebug", "&Debug");
    debug->menuAction()->setVisible(false);
    addItem(debug, "mnuDebDisableErrorTraps", "&Disable Application's Error Traps", true);
    addItem(debug, "mnuDebEnableFixUpTraps", "&Enable Application's FixUp Traps", true);
    QMenu* log = addMenu(debug, "mnuDebLog", "&Log-file...");
    addItem(log, "mnuDebLogOpen", "Open...");
    addItem(log, "mnuDebLogClose", "Close");
    addSeparator(log, "mnuDebLogSep1");
    addItem(log, "mnuDebLogEvents", "Events", true);
    addItem(log, "mnuDebLogIniFile", "IniFileTransactions", true);
    addItem(log, "mnuDebLogMiscellaneous", "Miscellaneous", true);
    addItem(log, "mnuDebLogTraceApplication", "Trace Application", true);
    addItem(log, "mnuDebLogTracePackages", "Trace Packages", true);

    QMenu* help = addMenu(nullptr, "mnuHelp", "&Help");
    addItem(help, "mnuHelContents", "&Contents");
    addItem(help, "mnuHelSearch", "&Search For Help On...");
    addItem(help, "mnuHelHelp", "&Help On Help");
    addSeparator(help, "mnuHelSep1");
    addItem(help, "mnuHelAbout", "&About Lumbra...");

    // Must follow the menus above: setCommand silently ignores a name that is not registered yet.
    createDebugCommands();
}

void LMBR::setCommand(const std::string& name, std::function<void()> handler)
{
    QAction* item = action(name);
    if (item == nullptr)
        return;
    m_available.insert(name);
    // Drops the connection made by an earlier call, so a second handler replaces the first instead
    // of running along with it.
    item->disconnect(this);
    const std::string event = name + "_Click";
    // The name passed to the guard is the item's plus "_Click", for example "mnuFilOpen_Click".
    connect(item, &QAction::triggered, this,
            [event, handler = std::move(handler)] { handleEvent(Tag, event, handler); });
    item->setEnabled(true);
    // The items below need more than a handler, so the plain enabling above is narrowed again.
    // Until applyStartupStates has stored its facts, the printer and help flags are false and
    // these items stay disabled.
    if (name == "mnuFilPageLayout")
        updatePageLayoutState();
    if (name == "mnuHelContents" || name == "mnuHelSearch" || name == "mnuHelHelp")
        item->setEnabled(m_helpFileFound);
}

void LMBR::createDebugCommands()
{
    // A checkable item has toggled its own check mark before the handler runs.
    setCommand("mnuDebDisableErrorTraps",
               [this] { documents::LmbbDisableEnableErrorTraps(action("mnuDebDisableErrorTraps")->isChecked()); });
    setCommand("mnuDebEnableFixUpTraps",
               [this] { documents::LmbbDisableEnableFixUpTraps(action("mnuDebEnableFixUpTraps")->isChecked()); });
    setCommand("mnuDebLogOpen", [this] { openLogFile(); });
    // setCommand has now enabled both Open and Close; applyStartupStates later leaves enabled the
    // one that fits the log's state.
    setCommand("mnuDebLogClose", [this] { closeLogFile(); });
    const std::pair<const char*, documents::TraceCategory> categories[] = {
        {"mnuDebLogEvents", documents::TraceCategory::Events},
        {"mnuDebLogIniFile", documents::TraceCategory::IniFile},
        {"mnuDebLogMiscellaneous", documents::TraceCategory::Miscellaneous},
        {"mnuDebLogTraceApplication", documents::TraceCategory::TraceApplication},
        {"mnuDebLogTracePackages", documents::TraceCategory::TracePackages},
    };
    for (const auto& [name, category] : categories) {
        QAction* item = action(name);
        // The init-capture copies category, since a lambda could not capture a structured binding
        // by name before C++20. The item pointer is copied too, so nothing refers to the loop's
        // variables afterwards.
        setCommand(name, [item, category = category] { documents::LmbbSetTraceCategory(category, item->isChecked()); });
    }
}

// LmbbOpenLogFile: the Log File dialog; the folder must exist, the file need not.
void LMBR::openLogFile()
{
    QFileDialog dialog(this, "Log File");
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string chosen = dialog.selectedFiles().front().toStdString();
    // The two items swap states only if the log file was opened; after a failure or a cancelled
    // dialog Open stays available for another try.
    if (documents::OpenChosenLogFile(chosen)) {
        action("mnuDebLogClose")->setEnabled(true);
        action("mnuDebLogOpen")->setEnabled(false);
    }
}

void LMBR::closeLogFile()
{
    action("mnuDebLogOpen")->setEnabled(true);
    action("mnuDebLogClose")->setEnabled(false);
    documents::LmbbCloseLogFile();
}

void LMBR::applyStartupStates(const StartupFacts& facts)
{
    // One of these three facts is enough to show the menu. The category flags do not count: with
    // logEvents alone set, the menu stays hidden although its mark is set below.
    const bool debugShown = facts.logOpenedAtStart || facts.errorTrapsDisabled || facts.fixUpTrapsEnabled;
    action("mnuDebug")->setVisible(debugShown);
    // Also while hidden: the key sequence may reveal the menu, whose marks must then match.
    action("mnuDebDisableErrorTraps")->setChecked(facts.errorTrapsDisabled);
    // setChecked emits toggled but not triggered, so setting the marks does not run the handlers
    // connected in setCommand.
    action("mnuDebEnableFixUpTraps")->setChecked(facts.fixUpTrapsEnabled);
    action("mnuDebLogEvents")->setChecked(facts.logEvents);
    action("mnuDebLogIniFile")->setChecked(facts.logIniFile);
    action("mnuDebLogMiscellaneous")->setChecked(facts.logDebug);
    action("mnuDebLogTraceApplication")->setChecked(facts.logTraceApp);
    action("mnuDebLogTracePackages")->setChecked(facts.logTracePackage);
    action("mnuDebLogOpen")->setEnabled(!facts.logOpenedAtStart);
    action("mnuDebLogClose")->setEnabled(facts.logOpenedAtStart);

    action("mnuOptSep1")->setVisible(facts.vbLevel4);
    action("mnuOptDialect")->setVisible(facts.vbLevel4);

    // Stored rather than just applied, so that a Page Layout handler set later still finds it.
    m_printerDefined = facts.printerDefined;
    updatePageLayoutState();

    checkCodePage(facts.codePage);

    // Kept for setCommand, which consults it when a help command gets its handler after this call.
    m_helpFileFound = facts.helpFileFound;
    for (const char* name : {"mnuHelContents", "mnuHelSearch", "mnuHelHelp"})
        action(name)->setEnabled(facts.helpFileFound && commandAvailable(name));
}

void LMBR::setPageLayoutAllowed(bool allowed)
{
    m_printerDefined = allowed;
    updatePageLayoutState();
}

void LMBR::updatePageLayoutState()
{
    // Both conditions are needed: a printer without a handler, or a handler without a printer,
    // leaves the item disabled.
    action("mnuFilPageLayout")->setEnabled(m_printerDefined && commandAvailable("mnuFilPageLayout"));
}

std::string LMBR::codePageItemName(int codePage)
{
    return "mnuOptCodePage" + std::to_string(codePage);
}

void LMBR::checkCodePage(int codePage)
{
    // Walks all known pages, so a number that is not among them leaves no item checked.
    for (const support::CodePageInfo& page : support::KnownCodePages())
        action(codePageItemName(page.number))->setChecked(page.number == codePage);
}

void LMBR::revealDebugMenu()
{
    action("mnuDebug")->setVisible(true);
}

void LMBR::closeEvent(QCloseEvent* event)
{
    if (m_appClosing) {
        // Our own unloading while the program closes: let it through. A close
        // asked for by the user meanwhile is refused.
        if (event->spontaneous())
            event->ignore();
        else
            event->accept();
        return;
    }
    // Refused before the handler is asked, so the window stays open even without one. A close goes
    // through only once setAppClosing(true) has been called and the request comes from the program
    // itself.
    event->ignore();
    if (m_closeHandler)
        handleEvent(Tag, "Form_Unload", m_closeHandler);
}

// Feeds key presses to the debug sequence, noting whether they came from the display or the
// window, and otherwise leaves events to the base class.
bool LMBR::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool inDisplay = watched == m_picShow;
        // A key the display leaves unhandled travels on to the window: count it once.
        if (!inDisplay && event == m_keyFromDisplay) {
            // Qt passes the same event object up to the parent, so an equal address marks a key
            // already counted at the display. The pointer is only compared, never dereferenced, as
            // the event may be gone by then.
            m_keyFromDisplay = nullptr;
            return QMainWindow::eventFilter(watched, event);
        }
        // A key that arrives at the window first clears the remembered one.
        m_keyFromDisplay = inDisplay ? event : nullptr;
        const auto where = inDisplay ? DebugSequence::Where::Display : DebugSequence::Where::Window;
        if (m_debugSequence.press(key->key(), key->modifiers().toInt(), where)) {
            // Returning true ends this event's journey, so it will not arrive at the window.
            // Forgetting it keeps a later event at the same address from being taken for it.
            m_keyFromDisplay = nullptr;
            revealDebugMenu();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

double LMBR::twipsPerPixelX() const
{
    // An inch has 1440 twips, so 96 dpi gives 15 twips per pixel and 120 dpi gives 12. The
    // fallback of 15 equals the 96 dpi result and avoids a division by zero.
    const double dpi = logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double LMBR::twipsPerPixelY() const
{
    // Read separately, as the vertical resolution can differ from the horizontal one.
    const double dpi = logicalDpiY();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

} // namespace lumbra::ui
