/*
 * Shows the progress of a print in a modeless window and, when it is over, its outcome. Two flags
 * steer it: m_finished separates a running print from a finished one, and m_queued tells whether
 * Cancel still has queued jobs to stop. showStatus starts or updates a print and undoes the layout
 * of an earlier outcome; showOutcome builds on it and then marks the print finished. Cancel and
 * Esc choose their action by these flags, and during a print they only set a shared request flag.
 */
#include "ui/lmbr_print_status.h"

#include "documents/reading_driver.h"
#include "ui/event_guard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lumbra::ui {

namespace {

constexpr const char* Tag = "LMBRPrintStatus";

// Each CR LF pair becomes one newline, so two pairs in a row give one blank line in the label. A
// lone CR or LF is left alone.
QString shown(const std::string& text)
{
    QString result = QString::fromStdString(text);
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return result;
}

} // namespace

LMBRPrintStatus::LMBRPrintStatus() : QDialog(nullptr)
{
    setObjectName(Tag);
    setWindowTitle(QStringLiteral("Printing"));
    setModal(false);
    m_lblPage = new QLabel(this);
    m_lblPage->setObjectName("lblPage");
    m_lblPage->setAlignment(Qt::AlignCenter);
    m_lblPage->setTextFormat(Qt::PlainText);
    // A minimum of 48 average characters keeps the window from being narrow when the first text is
    // short.
    m_lblPage->setMinimumWidth(m_lblPage->fontMetrics().averageCharWidth() * 48);
    // Whole paths, never cut: the list scrolls sideways when one is wider than the window.
    m_lstWritten = new QListWidget(this);
    m_lstWritten->setObjectName("lstWritten");
    m_lstWritten->setTextElideMode(Qt::ElideNone);
    m_lstWritten->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lstWritten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstWritten->hide();
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName("cmdCancel");
    m_cmdClose = new QPushButton(QStringLiteral("Close"), this);
    m_cmdClose->setObjectName("cmdClose");
    m_cmdClose->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdCancel);
    buttons->addWidget(m_cmdClose);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblPage);
    layout->addWidget(m_lstWritten, 1);
    layout->addLayout(buttons);
    connect(m_cmdCancel, &QPushButton::clicked, this,
            [this] { handleEvent(Tag, "cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    // Only hides the window; m_finished stays true, so the next showStatus resets the list and the
    // buttons.
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::hide);
}

void LMBRPrintStatus::showStatus(const std::string& text)
{
    // The first status after a finished print: the old outcome is cleared and Cancel takes the
    // place of Close.
    if (m_finished) {
        m_finished = false;
        m_queued = false;
        m_lstWritten->clear();
        m_lstWritten->hide();
        m_cmdClose->hide();
        m_cmdCancel->show();
        adjustSize();
    }
    // Enabled on each call, because a Cancel during the print has disabled the button. showOutcome
    // relies on this when it offers Cancel for queued jobs.
    m_cmdCancel->setEnabled(true);
    m_cmdCancel->setDefault(true);
    m_lblPage->setText(shown(text));
    if (!isVisible()) {
        show();
        // Centred only once, so later prints open where the user has moved the window. It follows
        // show(), because the frame around the window is not known before that.
        if (!m_placed) {
            adjustSize();
            if (const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen()) {
                QRect frame = frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                move(frame.topLeft());
            }
            m_placed = true;
        }
        // In front, with the keyboard, so that Esc reaches it.
        raise();
        activateWindow();
    }
    // repaint() paints at once; update() would wait for the event loop, which may not run while
    // the print is working.
    m_lblPage->repaint();
}

void LMBRPrintStatus::showOutcome(const print::PrintOutcome& outcome)
{
    // Marked finished even with nothing to show, so the next print starts from a reset window.
    if (outcome.text.empty() && outcome.items.empty()) {
        hide();
        m_finished = true;
        return;
    }
    // Goes before the flags are set: showStatus clears both when an earlier print had finished.
    showStatus(outcome.text);
    m_finished = true;
    // Without a cancel function the button would have nothing to call, so both conditions are
    // needed.
    m_queued = outcome.jobsQueued && m_cancelJobs != nullptr;
    m_lstWritten->clear();
    for (const std::string& item : outcome.items)
        m_lstWritten->addItem(QString::fromStdString(item));
    m_lstWritten->setVisible(!outcome.items.empty());
    if (!outcome.items.empty()) {
        // As wide as the longest entry, within the screen.
        const int widest = m_lstWritten->sizeHintForColumn(0) + 2 * m_lstWritten->frameWidth() + 24;
        const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
        // On a screen 1920 pixels wide the limit is 1728: a list needing 700 gets 700, one needing
        // 2000 gets 1728 and scrolls sideways.
        const int limit = screen != nullptr ? screen->availableGeometry().width() * 9 / 10 : widest;
        m_lstWritten->setMinimumWidth(std::min(widest, limit));
        // As tall as its entries, up to eight; more scroll.
        const int rows = std::min(static_cast<int>(outcome.items.size()), 8);
        const int scrollBar = m_lstWritten->horizontalScrollBar()->sizeHint().height();
        m_lstWritten->setFixedHeight(m_lstWritten->sizeHintForRow(0) * rows + 2 * m_lstWritten->frameWidth() +
                                     scrollBar);
    }
    m_cmdCancel->setVisible(m_queued);
    m_cmdClose->show();
    m_cmdClose->setDefault(true);
    m_cmdClose->setFocus();
    // Grown to its list, it stays centred where it was.
    const QPoint centre = frameGeometry().center();
    adjustSize();
    QRect frame = frameGeometry();
    frame.moveCenter(centre);
    move(frame.topLeft());
}

// QDialog also comes here when the window is closed by its title bar, so that cancels a running
// print too. A second Esc does nothing, as Cancel is disabled by then. Once finished, it hides the
// window without touching queued jobs.
void LMBRPrintStatus::reject()
{
    if (m_finished)
        hide();
    else if (m_cmdCancel->isEnabled())
        m_cmdCancel->click();
}

void LMBRPrintStatus::cmdCancel_Click()
{
    if (m_finished) {
        // The print is over; its queued jobs are cancelled in the queue.
        if (!m_queued)
            return;
        // Cleared before the call, so the jobs are cancelled at most once for each outcome.
        m_queued = false;
        m_cmdCancel->hide();
        m_lblPage->setText(shown(m_cancelJobs()));
        m_lstWritten->hide();
        adjustSize();
        return;
    }
    m_lblPage->setText(QStringLiteral("CANCELLED"));
    m_lblPage->repaint();
    m_cmdCancel->setEnabled(false);
    // Only a request: the print goes on until it looks at this flag, which is why the label
    // changes and is repainted first.
    documents::Reading().CancelRequest = true;
}

} // namespace lumbra::ui
