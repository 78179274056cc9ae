/*
 * Shows the HTML help file in one viewer window that is made on demand and reused while it is
 * open. winHelp turns a help command into an anchor, has open() find or build the window and load
 * the file, and then scrolls to that anchor. The window fills its contents list from the loaded
 * document's headings, so the text must be loaded before the list is built or an anchor is sought.
 * The service holds the window through a QPointer, since the user can close it at any time and
 * closing destroys it.
 */
#include "platform/qt/help_qt.h"

#include "platform/help_commands.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace lumbra::platform::qt {

class HelpWindow : public QWidget {
public:
    HelpWindow()
    {
        setObjectName("LMBRHelp");
        setWindowTitle("Lumbra Help");
        // Closing destroys the window, so the service's QPointer becomes null and a later command
        // builds a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        resize(760, 560);

        m_search = new QLineEdit(this);
        m_search->setObjectName("txtSearch");
        m_search->setPlaceholderText("Search for...");
        auto* find = new QPushButton("&Find", this);
        find->setObjectName("cmdFind");
        m_contents = new QListWidget(this);
        m_contents->setObjectName("lstContents");
        m_text = new QTextBrowser(this);
        m_text->setObjectName("txtHelp");
        m_text->setOpenExternalLinks(false);

        auto* top = new QHBoxLayout;
        auto* label = new QLabel("&Search:", this);
        label->setObjectName("lblSearch");
        label->setBuddy(m_search); // Alt+S goes to the field; the "&" marks the letter, it is not shown
        top->addWidget(label);
        top->addWidget(m_search, 1);
        top->addWidget(find);
        auto* split = new QSplitter(this);
        split->addWidget(m_contents);
        split->addWidget(m_text);
        split->setStretchFactor(1, 3);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addWidget(split, 1);

        connect(m_contents, &QListWidget::itemActivated, this, &HelpWindow::showItem);
        connect(m_contents, &QListWidget::itemClicked, this, &HelpWindow::showItem);
        connect(m_search, &QLineEdit::returnPressed, this, &HelpWindow::search);
        connect(find, &QPushButton::clicked, this, &HelpWindow::search);
    }

    void load(const QString& file)
    {
        // Asking for the file already shown keeps the text and the contents list, so only the
        // position changes; edits on disk are not picked up here.
        if (file == m_file)
            return;
        m_file = file;
        m_text->setSource(QUrl::fromLocalFile(file));
        // Must follow setSource, because the headings are read from the document it loads.
        fillContents();
    }

    void showAnchor(const QString& anchor)
    {
        if (anchor.isEmpty())
            m_text->verticalScrollBar()->setValue(0);
        else
            m_text->scrollToAnchor(anchor);
    }

    void focusSearch()
    {
        m_search->setFocus();
        m_search->selectAll();
    }

private:
    // One contents line per second-level heading that carries an anchor.
    void fillContents()
    {
        m_contents->clear();
        const QTextDocument* document = m_text->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() != 2)
                continue;
            QString anchor;
            // Anchor names belong to the character format of a text fragment, not to the block, so
            // the heading's fragments are walked until one has a name.
            for (auto fragment = block.begin(); !fragment.atEnd() && anchor.isEmpty(); ++fragment) {
                const QStringList names = fragment.fragment().charFormat().anchorNames();
                if (!names.isEmpty())
                    anchor = names.front();
            }
            // Passing the list as parent appends the item and gives the list ownership; clear()
            // deletes it on the next load.
            auto* item = new QListWidgetItem(block.text().trimmed(), m_contents);
            item->setData(Qt::UserRole, anchor);
        }
    }

    void showItem(QListWidgetItem* item)
    {
        if (item != nullptr)
            showAnchor(item->data(Qt::UserRole).toString());
    }

    // Finds the next occurrence, wrapping round to the top once.
    void search()
    {
        const QString words = m_search->text().trimmed();
        if (words.isEmpty())
            return;
        // find() starts at the text cursor and selects what it finds, so pressing Find again moves
        // on to the next match. When the words occur nowhere, the cursor is left at the top.
        if (!m_text->find(words)) {
            m_text->moveCursor(QTextCursor::Start);
            m_text->find(words);
        }
    }

    QString m_file;
    QLineEdit* m_search = nullptr;
    QListWidget* m_contents = nullptr;
    QTextBrowser* m_text = nullptr;
};

QtHelpService::QtHelpService() = default;

QtHelpService::~QtHelpService()
{
    // The window has no parent widget to delete it. If it is already gone the pointer is null and
    // the delete does nothing.
    delete m_window.data();
}

QWidget* QtHelpService::window() const
{
    return m_window.data();
}

namespace {

// Centred on the screen of the window in front (the main window's), whole:
// where the dialogs go, rather than wherever the window system would put it.
void placeOnScreen(QWidget* window)
{
    const QWidget* front = QApplication::activeWindow();
    const QScreen* screen =
        front != nullptr && front->screen() != nullptr ? front->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // Before its first showing the window has no frame yet: its own size is centred.
    const QRect available = screen->availableGeometry();
    // The size is cut to the available area first, so that the centred window fits. For example,
    // 760 x 560 in an area of 1920 x 1040 at (0, 0) is moved to (580, 240).
    window->resize(window->size().boundedTo(available.size()));
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(available.center());
    window->move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
}

} // namespace

HelpWindow* QtHelpService::open(const std::string& helpFile)
{
    // Only a new window is placed; one that is still open stays where the user moved it.
    if (m_window.isNull()) {
        m_window = new HelpWindow;
        placeOnScreen(m_window.data());
    }
    // load() compares paths as text, so the path is made absolute to let a relative and a full
    // name of one file match.
    m_window->load(QFileInfo(QString::fromStdString(helpFile)).absoluteFilePath());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window.data();
}

void QtHelpService::winHelp(const std::string& helpFile, int command, uint32_t data)
{
    // Handled before the file is checked, so the viewer can be closed with an empty or missing
    // file name, and none is opened just to be closed.
    if (command == HelpCommand::Quit) {
        if (!m_window.isNull())
            m_window->close();
        return;
    }
    if (helpFile.empty() || !QFileInfo::exists(QString::fromStdString(helpFile)))
        return;
    HelpWindow* window = open(helpFile);
    switch (command) {
    case HelpCommand::Context:
        // The number becomes part of the anchor's name: data 12 gives "context-12".
        m_shownAnchor = QString("context-%1").arg(data);
        break;
    case HelpCommand::HelpOnHelp:
        m_shownAnchor = "help-on-help";
        break;
    case HelpCommand::PartialKey:
        m_shownAnchor.clear();
        window->focusSearch();
        break;
    default:
        m_shownAnchor.clear();
        break;
    }
    // An empty anchor scrolls to the top, so commands without a topic of their own leave the last
    // position even when the file was already loaded.
    window->showAnchor(m_shownAnchor);
}

} // namespace lumbra::platform::qt
