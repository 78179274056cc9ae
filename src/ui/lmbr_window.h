// LMBR, the main window: the menu tree, the navigation row and the display
// area, their start-up states and closing. Commands of windows that are not
// part of the program yet stay disabled until someone gives them a handler
// through setCommand().
#pragma once

#include "ui/debug_sequence.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <set>
#include <string>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLayout;
class QMenu;
class QPushButton;
class QScrollBar;
class QWidget;

namespace lumbra::ui {

// What the start-up states of the window depend on (read after the settings).
struct StartupFacts {
    bool logOpenedAtStart = false;
    bool errorTrapsDisabled = false;
    bool fixUpTrapsEnabled = false;
    bool logEvents = false;
    bool logIniFile = false;
    bool logDebug = false;
    bool logTraceApp = false;
    bool logTracePackage = false;
    bool vbLevel4 = false;       // [Special] VBLevel is "4"
    bool printerDefined = false; // a default printer name is known
    bool helpFileFound = false;
    int codePage = 1252; // [Display] CodePage
};

// The state the enabling rules read.
struct ControlFacts {
    int currentFile = 0; // 0: no file shown
    int fileCount = 0;   // upper bound of the file set
    bool projectOpen = false;
    bool printerAvailable = false;
    int procedureCount = 0;  // entries of the procedure list
    bool scrollable = false; // the shown file can be scrolled
};

// The navigation row's controls that the program drives; the window makes them
// with itself and they live as long as it.
struct NavigationControls {
    QPushButton* filePrevious = nullptr; // cmdFilePrev
    QPushButton* fileNext = nullptr;     // cmdFileNext
    QPushButton* procPrevious = nullptr; // cmdProcPrev
    QPushButton* procNext = nullptr;     // cmdProcNext
    QComboBox* procList = nullptr;       // cboProc
    QLabel* record = nullptr;            // lblRecord
    QScrollBar* scrollBar = nullptr;     // vsbDisplay
};

class LMBR : public QMainWindow {
    Q_OBJECT
public:
    explicit LMBR(QWidget* parent = nullptr);
    ~LMBR() override;

    // The menu item or separator of that name, or null.
    QAction* action(const std::string& name) const;
    QMenu* menu(const std::string& name) const;

    // Makes a command available: its item runs handler inside the event guard.
    void setCommand(const std::string& name, std::function<void()> handler);
    bool commandAvailable(const std::string& name) const { return m_available.count(name) != 0; }

    void applyStartupStates(const StartupFacts& facts);
    // "Page &Layout..." follows this (a printer is defined) once it has a handler.
    void setPageLayoutAllowed(bool allowed);
    void EnableLMBRControls(const ControlFacts& facts);
    void DisableLMBRControls();
    void revealDebugMenu();
    // Checks the Code Page item of the code page and clears the others.
    void checkCodePage(int codePage);
    // The name of a code page's item in Options / Code Page: "mnuOptCodePage932".
    static std::string codePageItemName(int codePage);

    // Called by closeEvent unless the program is closing already.
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
    void setAppClosing(bool closing) { m_appClosing = closing; }
    bool appClosing() const { return m_appClosing; }

    NavigationControls navigationControls() const;

    // Pixels per twip on the screen the window is on.
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createMenus();
    void createDebugCommands();
    void createDisplayControls();
    void layoutDisplayControls();
    QMenu* addMenu(QMenu* parent, const char* name, const char* caption);
    QAction* addItem(QMenu* menu, const char* name, const char* caption, bool checkable = false);
    QAction* addSeparator(QMenu* menu, const char* name);
    void updatePageLayoutState();
    void openLogFile();
    void closeLogFile();

    std::map<std::string, QAction*> m_actions;
    std::map<std::string, QMenu*> m_menus;
    std::set<std::string> m_available;
    std::function<void()> m_closeHandler;
    bool m_appClosing = false;
    bool m_printerDefined = false;
    bool m_helpFileFound = false;
    DebugSequence m_debugSequence;
    const QEvent* m_keyFromDisplay = nullptr; // the display's last key, on its way to the window

    // The navigation row and the display area (filled by the display code).
    QWidget* m_central = nullptr;
    QLayout* m_navigationRow = nullptr;
    QLabel* m_lblFile = nullptr;
    QPushButton* m_cmdFilePrev = nullptr;
    QPushButton* m_cmdFileNext = nullptr;
    QLabel* m_lblProc = nullptr;
    QPushButton* m_cmdProcPrev = nullptr;
    QPushButton* m_cmdProcNext = nullptr;
    QLabel* m_lblProctionsSubs = nullptr;
    QComboBox* m_cboProc = nullptr;
    QLabel* m_lblRecord = nullptr;
    QFrame* m_linV = nullptr;
    QFrame* m_LinH = nullptr;
    QWidget* m_picDisplay = nullptr;
    QWidget* m_picShow = nullptr;
    QScrollBar* m_vsbDisplay = nullptr;
};

} // namespace lumbra::ui
