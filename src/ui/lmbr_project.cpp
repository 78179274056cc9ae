/*
 * Shows the members of a project in three lists and opens the one the user picks. A caller first
 * empties and centres the window with load, then adds items, sets the scroll width, caption and OK
 * state, and shows it. An item that belongs to a file in the file set carries its index and name
 * as item data; OK and a double click in the code list both hand these to ShowProjectMember. The
 * window is modeless, and each action except Help ends by giving the main window the focus back.
 * Widths cross the interface in twips and are converted to pixels here.
 */
#include "ui/lmbr_project.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "platform/help_commands.h"
#include "support/cp1252.h"
#include "support/global.h"
#include "support/status.h"
#include "ui/event_guard.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace lumbra::ui {

namespace {

constexpr const char* Tag = "LMBRProject";
constexpr int FileIndexRole = Qt::UserRole;    // the item's index in yFile
constexpr int FileNameRole = Qt::UserRole + 1; // the name yFile held at that index

// There are 1440 twips to an inch: 96 dpi gives 15 twips per pixel, 144 dpi gives 10. Without a
// usable dpi the value for 96 dpi is taken, which also keeps callers from dividing by zero.
double twipsPerPixel(const QWidget& widget)
{
    const double dpi = widget.logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

QListWidget* newList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The buddy makes the letter marked with an ampersand move the focus to the list.
QLabel* newLabel(QWidget* parent, const char* name, const char* caption, QListWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QPushButton* newButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
    // focused one. With this off, Enter goes to OK, the default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

LMBRProject::LMBRProject(documents::AppHost& host, QWidget* mainWindow)
    : QDialog(mainWindow), m_host(host), m_mainWindow(mainWindow)
{
    setObjectName(Tag);
    setWindowTitle("LMBR - Project File");
    setModal(false);
    m_lstCodeFormFiles = newList(this, "lstCodeFormFiles");
    m_lstCustomControls = newList(this, "lstCustomControls");
    m_lstMiscOther = newList(this, "lstMiscOther");
    QLabel* lblCodeFormFiles = newLabel(this, "lblCodeFormFiles", "&Code / Form Files", m_lstCodeFormFiles);
    QLabel* lblCustomControls = newLabel(this, "lblCustomControls", "C&ustom Controls", m_lstCustomControls);
    QLabel* lblMiscOther = newLabel(this, "lblMiscOther", "&Miscellaneous / Other", m_lstMiscOther);
    m_cmdOK = newButton(this, "cmdOK", "OK");
    m_cmdOK->setDefault(true);
    m_cmdHide = newButton(this, "cmdHide", "Hide");
    m_cmdHelp = newButton(this, "cmdHelp", "Help");

    connect(m_cmdOK, &QPushButton::clicked, this,
            [this] { handleEvent(Tag, "cmdOK_Click", [this] { cmdOK_Click(); }); });
    connect(m_cmdHide, &QPushButton::clicked, this,
            [this] { handleEvent(Tag, "cmdHide_Click", [this] { cmdHide_Click(); }); });
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [this] { handleEvent(Tag, "cmdHelp_Click", [this] { cmdHelp_Click(); }); });
    // Only this list reacts to a double click; it takes the same path as OK, with the clicked
    // item.
    connect(m_lstCodeFormFiles, &QListWidget::itemDoubleClicked, this, [this](const QListWidgetItem* item) {
        handleEvent(Tag, "lstCodeFormFiles_DblClick", [this, item] { showItem(item); });
    });

    // The code and form files on the left, the other two lists on the right, the buttons below.
    auto* grid = new QGridLayout;
    grid->addWidget(lblCodeFormFiles, 0, 0);
    // Spans three rows, so the left list is as tall as the two right lists and the label between
    // them.
    grid->addWidget(m_lstCodeFormFiles, 1, 0, 3, 1);
    grid->addWidget(lblCustomControls, 0, 1);
    grid->addWidget(m_lstCustomControls, 1, 1);
    grid->addWidget(lblMiscOther, 2, 1);
    grid->addWidget(m_lstMiscOther, 3, 1);
    // Of the height to share out, the lower right list gets two parts for each one of the upper.
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdHide);
    buttons->addWidget(m_cmdHelp);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(560, 320);
}

// The result is not null for any value: MiscOther leaves the switch and shares the final return
// with values outside the enumeration. With no default case, a compiler can warn when an
// enumerator is added.
QListWidget* LMBRProject::list(documents::ProjectList which) const
{
    switch (which) {
    case documents::ProjectList::CodeFormFiles:
        return m_lstCodeFormFiles;
    case documents::ProjectList::CustomControls:
        return m_lstCustomControls;
    case documents::ProjectList::MiscOther:
        break;
    }
    return m_lstMiscOther;
}

// Has to run before addItem, as it deletes the items of an earlier project. OK stays disabled
// until setOKEnabled, so Enter opens nothing while the lists are empty.
void LMBRProject::load()
{
    for (QListWidget* each : {m_lstCodeFormFiles, m_lstCustomControls, m_lstMiscOther})
        each->clear();
    setWindowTitle("LMBR - Project File");
    m_cmdOK->setEnabled(false);
    m_cmdHelp->setEnabled(!documents::App().HelpFileName.empty());
    const QScreen* screen = QDialog::screen() != nullptr ? QDialog::screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// The text is converted from code page 1252 for display. The new item is inserted at the end of
// its list, which owns it from then on.
void LMBRProject::addItem(documents::ProjectList which, const std::string& text, int16_t FileIndex)
{
    auto* item = new QListWidgetItem(QString::fromStdString(support::Cp1252ToUtf8(text)), list(which));
    const documents::FileSetShared& files = documents::FileSet();
    // An index outside 1 to UBound, such as 0, leaves the item without data; it is listed, but
    // showItem opens nothing for it.
    if (FileIndex >= 1 && FileIndex <= files.UBound()) {
        item->setData(FileIndexRole, static_cast<int>(FileIndex));
        item->setData(FileNameRole, QString::fromStdString(files.yFile[static_cast<size_t>(FileIndex)]));
    }
}

// Measured in the font of the code list, whichever list the text is meant for. The result fits
// setHorizontalExtent: at 96 dpi, 100 pixels become 1500 twips, and those become 100 pixels again.
float LMBRProject::textWidth(const std::string& text)
{
    const QFontMetricsF metrics(m_lstCodeFormFiles->font());
    const double pixels = metrics.horizontalAdvance(QString::fromStdString(support::Cp1252ToUtf8(text)));
    return static_cast<float>(pixels * twipsPerPixel(*m_lstCodeFormFiles));
}

void LMBRProject::setCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void LMBRProject::setOKEnabled(bool enabled)
{
    m_cmdOK->setEnabled(enabled);
}

// Also makes the row the current item, which is what OK opens in the code list. An empty list is
// left alone.
void LMBRProject::selectFirstItem(documents::ProjectList which)
{
    QListWidget* items = list(which);
    if (items->count() > 0)
        items->setCurrentRow(0);
}

// The 16-bit range caps the extent at 32767 twips, about 2184 pixels at 96 dpi.
void LMBRProject::setHorizontalExtent(documents::ProjectList which, int16_t twips)
{
    zbSetHorizontalExtent(twips, *list(which));
}

void LMBRProject::show()
{
    // A window of the main window's: shown, it stands in front of it.
    QDialog::show();
}

// Looks at the code list only; a selection in the other two has no effect. With no current item,
// showItem just returns to the main window.
void LMBRProject::cmdOK_Click()
{
    showItem(m_lstCodeFormFiles->currentItem());
}

void LMBRProject::showItem(const QListWidgetItem* item)
{
    // The validity test comes first because toInt would turn missing data into 0. Index and name
    // are copied out before the call and the item is not used after it, so the call may refill the
    // lists.
    if (item != nullptr && item->data(FileIndexRole).isValid()) {
        documents::ShowProjectMember(m_host, static_cast<int16_t>(item->data(FileIndexRole).toInt()),
                                     item->data(FileNameRole).toString().toStdString());
    }
    backToMainWindow();
}

void LMBRProject::cmdHide_Click()
{
    hide();
    backToMainWindow();
}

void LMBRProject::cmdHelp_Click()
{
    support::zbHelpContext(documents::App().HelpFileName, static_cast<int32_t>(platform::HelpContext::Project));
}

// The window is activated before the focus is set, since a widget gets keyboard input only in the
// active window. A dialog built without a main window skips both.
void LMBRProject::backToMainWindow()
{
    if (m_mainWindow != nullptr) {
        m_mainWindow->activateWindow();
        m_mainWindow->setFocus();
    }
}

// Call it after the items are added, because the width is stored on the first one and an empty
// list is left unchanged. A negative extent is reported as an invalid argument.
void zbSetHorizontalExtent(int16_t HowMuch, QListWidget& ListBox)
{
    if (HowMuch < 0)
        support::RaiseStatus(support::StatusInvalidArgument, 1);
    if (HowMuch == 0 || ListBox.count() == 0)
        return;
    // A list scrolls as far as its widest item: the first item is made at least
    // that wide (never narrower than its own text with the item's margins).
    const int pixels = static_cast<int>(std::lround(HowMuch / twipsPerPixel(ListBox)));
    // At 96 dpi, 3000 twips are 200 pixels: if the widest item needs 140, the width is 200; if it
    // needs 260, it stays 260. The row's own height is passed along because a size hint replaces
    // both dimensions.
    const int width = std::max(pixels, ListBox.sizeHintForColumn(0));
    ListBox.item(0)->setSizeHint(QSize(width, ListBox.sizeHintForRow(0)));
}

} // namespace lumbra::ui
