/*
 * Connects the main window to the code that reads and draws files: scrolling, keys, wheel,
 * resizing, dropped files and the menu's list of open files. Keys and wheel turns only move the
 * scroll bar, except for the procedure jumps; its valueChanged signal then draws the records, and
 * the ShowPicture hook puts the finished image on the widget. The constructor places hooks in
 * objects shared across the program, and the destructor takes them out again, so no hook calls
 * into a deleted object.
 */
#include "ui/lmbr_navigation.h"

#include "documents/app_host.h"
#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/reading_driver.h"
#include "output/display.h"
#include "platform/qt/display_surface.h"
#include "platform/qt/file_dialog_qt.h"
#include "platform/services.h"
#include "ui/event_guard.h"
#include "ui/lmbr_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

namespace lumbra::ui {

namespace {
constexpr const char* Tag = "LMBR";
constexpr int WheelNotch = 120; // eighths of a degree
constexpr int ResizeRetryMs = 20;

// Local files only: what the Open dialog could have chosen.
std::vector<std::string> droppedFiles(const QMimeData* data)
{
    std::vector<std::string> names;
    if (data == nullptr || !data->hasUrls())
        return names;
    for (const QUrl& url : data->urls()) {
        // All or nothing: two local files dragged with one web address give an empty list, and the
        // whole drop is refused.
        if (!url.isLocalFile())
            return {};
        names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return names;
}
} // namespace

// ---- DisplayPicture ----

void DisplayPicture::setImage(const QImage& image)
{
    // update only schedules a paint, so several images set in a row may be painted once. Callers
    // that need the picture at once call repaint.
    m_image = image;
    update();
}

void DisplayPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The image may be smaller than the widget or missing; the white fill covers what it leaves
    // open.
    painter.fillRect(rect(), Qt::white);
    if (!m_image.isNull())
        painter.drawImage(QPoint(0, 0), m_image);
}

// onKey returns true for a key it used. Other keys go to the base class, which leaves them for the
// parent widget.
void DisplayPicture::keyPressEvent(QKeyEvent* event)
{
    if (onKey && onKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DisplayPicture::wheelEvent(QWheelEvent* event)
{
    // Fine-grained wheels and touchpads send less than a notch at a time, so the rest is carried
    // over. Three deltas of 50 give 0, 0 and then 1 notch with 30 left. Division truncates towards
    // zero, so turning the other way works the same.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / WheelNotch;
    m_wheelRemainder %= WheelNotch;
    if (notches != 0 && onWheel)
        onWheel(-notches); // turning away from the user goes towards the start
    event->accept();
}

// ---- LMBRDisplay ----

LMBRDisplay::LMBRDisplay(LMBR& window, documents::AppHost& host, platform::qt::DisplaySurface& picture)
    : m_window(window), m_host(host), m_picture(picture)
{
    // The cast gives null if picShow is missing or of another class; the uses of m_picShow test
    // for that.
    m_picShow = dynamic_cast<DisplayPicture*>(window.findChild<QWidget*>("picShow"));
    m_picDisplay = window.findChild<QWidget*>("picDisplay");
    m_vsbDisplay = window.findChild<QScrollBar*>("vsbDisplay");
    if (m_picShow != nullptr) {
        m_picShow->onKey = [this](int key, Qt::KeyboardModifiers modifiers) { return handleKey(key, modifiers); };
        m_picShow->onWheel = [this](int notches) { handleWheel(notches); };
    }
    if (m_picDisplay != nullptr)
        m_picDisplay->installEventFilter(this);
    // The window's own events arrive through eventFilter, which handles minimising, activation and
    // drops.
    m_window.installEventFilter(this);
    m_window.setAcceptDrops(true);
    QObject::connect(m_vsbDisplay, &QScrollBar::valueChanged, this,
                     [this] { handleEvent(Tag, "vsbDisplay_Change", [this] { vsbDisplay_Change(); }); });

    output::Display().ShowPicture = [this] { showPicture(); };
    output::InstallReadingHooks();
    documents::FileSet().Menu = this;
    // A file dialog service that is already present is kept. The flag records whether this object
    // supplied one, so the destructor removes only its own.
    if (platform::services().fileDialog == nullptr) {
        m_fileDialog = std::make_unique<platform::qt::QtFileDialogService>(&m_window);
        platform::services().fileDialog = m_fileDialog.get();
        m_installedFileDialog = true;
    }
    connectCommands();
    resizePicture();
}

// The ShowPicture hook captures this and must not outlive the object. The menu and the file dialog
// are cleared only if they still point here, so a replacement installed later survives.
LMBRDisplay::~LMBRDisplay()
{
    output::Display().ShowPicture = nullptr;
    documents::Reading().ClassifyTokens = nullptr;
    if (documents::FileSet().Menu == this)
        documents::FileSet().Menu = nullptr;
    if (m_installedFileDialog && platform::services().fileDialog == m_fileDialog.get())
        platform::services().fileDialog = nullptr;
}

void LMBRDisplay::connectCommands()
{
    m_window.setCommand("mnuFilOpen", [this] { documents::LmbbGetFilesToProcess(m_host); });
    m_window.setCommand("mnuFilClose", [this] { documents::LmbbCloseFile(m_host); });
    m_window.setCommand("mnuFilCloseAll", [this] { documents::LmbbCloseAllFiles(m_host); });
    // Nothing is open yet.
    m_window.action("mnuFilClose")->setEnabled(false);
    m_window.action("mnuFilCloseAll")->setEnabled(false);
}

// Record 1 is taken as the start of a new file, so the display state is reset before drawing.
void LMBRDisplay::showFrom(int16_t record)
{
    if (record == 1)
        output::ResetDisplayForNewFile();
    int16_t first = record;
    output::LmbbDisplayFile(first);
}

void LMBRDisplay::showProjectFile()
{
    // The project's lines were read with the project (ParseProjectFile).
    showFrom(1);
}

void LMBRDisplay::clear()
{
    m_picture.clear();
    if (m_picShow != nullptr)
        m_picShow->setImage(m_picture.finishedImage());
}

void LMBRDisplay::showPicture()
{
    if (m_picShow == nullptr)
        return;
    m_picShow->setImage(m_picture.finishedImage());
    const QWidget* active = QApplication::activeWindow();
    // The focus moves to the picture so that the navigation keys reach it, but only while this
    // window or the print status window is active. Drawing behind another dialog leaves the focus
    // alone.
    const bool ours =
        active == &m_window || (active != nullptr && active->objectName() == QLatin1String("LMBRPrintStatus"));
    if (m_picShow->isEnabled() && !m_window.isMinimized() && ours)
        m_picShow->setFocus();
}

// The scroll bar's value is the first record shown; its maximum asks for the last screenful.
void LMBRDisplay::vsbDisplay_Change()
{
    if (m_scrollChangeActive)
        return;
    // The setValue call below raises valueChanged again; the flag makes that nested call return at
    // once. Reset lowers it on the way out, even if drawing throws.
    m_scrollChangeActive = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_scrollChangeActive};
    documents::ReadingShared& reading = documents::Reading();
    int16_t which = static_cast<int16_t>(m_vsbDisplay->value());
    const bool last = which == m_vsbDisplay->maximum();
    // At the maximum, -1 is passed instead of a record number. With a range of 1 to 500, value 499
    // asks for record 499, while 500 asks for -1.
    if (last)
        which = -1;
    reading.ReadWithoutEvents = !last;
    output::LmbbDisplayFile(which);
    // Moves the bar to the value left in which, but not below the minimum, so a negative value
    // cannot reach it.
    if (last)
        m_vsbDisplay->setValue(std::max<int>(which, m_vsbDisplay->minimum()));
}

// setValue draws through vsbDisplay_Change before it returns. The repaint then shows the result at
// once, so a held key displays the steps in between.
void LMBRDisplay::setScrollValue(int value)
{
    m_vsbDisplay->setValue(std::clamp(value, m_vsbDisplay->minimum(), m_vsbDisplay->maximum()));
    if (m_picShow != nullptr)
        m_picShow->repaint();
}

// True means the key was used, even when the bar is already at its end and nothing moves. With the
// bar disabled the key is left to the widget's default handling.
bool LMBRDisplay::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_vsbDisplay->isEnabled())
        return false;
    const int value = m_vsbDisplay->value();
    const int minimum = m_vsbDisplay->minimum();
    const int maximum = m_vsbDisplay->maximum();
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    // Runs the button's click function without pressing the button, and only while the button is
    // enabled, so the shortcut obeys the same condition as the mouse.
    const auto procedure = [this](const char* button, void (*click)()) {
        auto* target = m_window.findChild<QPushButton*>(button);
        if (target != nullptr && target->isEnabled())
            handleEvent(Tag, std::string(button) + "_Click", click);
        if (m_picShow != nullptr)
            m_picShow->repaint();
    };
    switch (key) {
    case Qt::Key_Down:
        if (value < maximum)
            setScrollValue(value + 1);
        return true;
    case Qt::Key_Up:
        if (value > minimum)
            setScrollValue(value - 1);
        return true;
    case Qt::Key_PageDown:
        // A page step stops at the end: from 95 with a step of 10 and a maximum of 100 it goes to
        // 100, which asks for the last screenful.
        if (control)
            procedure("cmdProcNext", &documents::cmdProcNext_Click);
        else if (value < maximum)
            setScrollValue(std::min(value + m_vsbDisplay->pageStep(), maximum));
        return true;
    case Qt::Key_PageUp:
        if (control)
            procedure("cmdProcPrev", &documents::cmdProcPrev_Click);
        else if (value > minimum)
            setScrollValue(std::max(value - m_vsbDisplay->pageStep(), minimum));
        return true;
    case Qt::Key_Home:
        setScrollValue(minimum);
        return true;
    case Qt::Key_End:
        setScrollValue(maximum);
        return true;
    default:
        return false;
    }
}

void LMBRDisplay::handleWheel(int notches)
{
    if (!m_vsbDisplay->isEnabled() || notches == 0)
        return;
    // Positive notches move towards the end; setScrollValue keeps the result in range.
    setScrollValue(m_vsbDisplay->value() + notches * WheelRecordsPerNotch);
}

void LMBRDisplay::resizePicture()
{
    if (m_picDisplay == nullptr)
        return;
    // A collapsed widget still gets a picture of at least 1 by 1, since an image with a zero side
    // would be null.
    const QSize size = m_picDisplay->size().expandedTo(QSize(1, 1));
    // Stops here if the size is unchanged, which avoids drawing the file again.
    if (size == m_picture.logicalSize())
        return;
    // Reading lets events run while a screenful is drawn: change the picture after it.
    if (output::Display().DisplayActive) {
        // The retry reads the size afresh, so the latest one counts after a series of resizes.
        // Having this as context cancels the timer if the object is destroyed.
        QTimer::singleShot(ResizeRetryMs, this, [this] { resizePicture(); });
        return;
    }
    m_picture.resize(size, m_picDisplay->devicePixelRatioF());
    // While closing, the picture has its new size but no file is drawn any more.
    if (m_window.appClosing() || documents::App().AppClosing)
        return;
    if (documents::FileSet().CurrentFile == 0)
        clear();
    else
        handleEvent(Tag, "picDisplay_Resize", [] { output::DisplayFile(); });
}

void LMBRDisplay::minimiseOthers(bool minimised)
{
    for (QWidget* other : QApplication::topLevelWidgets()) {
        // Hidden windows are skipped, because showMinimized or showNormal would make them appear.
        if (other == &m_window || !other->isVisible())
            continue;
        if (minimised && !other->isMinimized())
            other->showMinimized();
        else if (!minimised && other->isMinimized())
            other->showNormal();
    }
}

// True ends the event here; false lets it continue to the window.
bool LMBRDisplay::dropFiles(QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast fits both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedFiles(drag->mimeData()).empty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    std::vector<std::string> names = droppedFiles(drop->mimeData());
    if (names.empty() || !m_window.isEnabled())
        return false;
    drop->acceptProposedAction();
    // The empty entry in front puts the first file name at index 1 of the list handed over.
    names.insert(names.begin(), std::string());
    handleEvent(Tag, "Form_DragDrop", [this, &names] { documents::AddFilesToProcess(m_host, names); });
    return true;
}

bool LMBRDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picDisplay && event->type() == QEvent::Resize) {
        resizePicture();
    } else if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::WindowStateChange: {
            const bool minimised = m_window.isMinimized();
            // State changes also arrive for maximising and restoring. Comparing with the previous
            // state limits the call to real changes of minimised.
            if (minimised != m_wasMinimised)
                minimiseOthers(minimised);
            m_wasMinimised = minimised;
            break;
        }
        case QEvent::WindowActivate:
            // A print in progress keeps its status window (and its Cancel button) in front.
            for (QWidget* other : QApplication::topLevelWidgets())
                if (other->objectName() == QLatin1String("LMBRPrintStatus") && other->isVisible())
                    other->raise();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return dropFiles(event);
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- The File menu's list of open files ----

int LMBRDisplay::itemCount() const
{
    return static_cast<int>(m_fileItems.size());
}

// Items count from 1. An existing k changes that item, one past the end appends, and anything else
// is ignored: with 3 items, 4 adds one and 5 does nothing.
void LMBRDisplay::setItem(int k, const std::string& text)
{
    if (k < 1 || k > itemCount() + 1)
        return;
    if (k == itemCount() + 1) {
        QMenu* file = m_window.menu("mnuFile");
        auto* item = new QAction(file);
        item->setObjectName(QString("mnuFilName%1").arg(k));
        file->insertAction(m_window.action("mnuFilSep4"), item);
        QObject::connect(item, &QAction::triggered, this, [this, k] {
            // The text is looked up by position when the item is chosen, so later changes count.
            // It is copied because opening a file may rewrite or shorten the list while the name
            // is still in use.
            const std::string chosen = m_fileItemTexts[static_cast<size_t>(k - 1)];
            handleEvent(Tag, "mnuFilName_Click", [this, &chosen] { documents::mnuFilName_Click(m_host, chosen); });
        });
        m_fileItems.push_back(item);
        m_fileItemTexts.emplace_back();
    }
    m_fileItemTexts[static_cast<size_t>(k - 1)] = text;
    QString caption = QFile::decodeName(QByteArray::fromStdString(text));
    // A single & in a menu caption marks a shortcut letter, so "A&B" needs "A&&B". The unchanged
    // name stays in m_fileItemTexts, which is what the click handler passes on.
    caption.replace('&', "&&");
    m_fileItems[static_cast<size_t>(k - 1)]->setText(caption);
}

void LMBRDisplay::removeLastItem()
{
    if (m_fileItems.empty())
        return;
    // Deleting the action also takes it out of the menu. Removing only from the end keeps the
    // positions captured by the other items valid, and both lists shrink together.
    delete m_fileItems.back();
    m_fileItems.pop_back();
    m_fileItemTexts.pop_back();
}

void LMBRDisplay::setSeparatorVisible(bool visible)
{
    if (QAction* separator = m_window.action("mnuFilName"))
        separator->setVisible(visible);
}

} // namespace lumbra::ui
