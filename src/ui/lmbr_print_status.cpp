#include "ui/lmbr_print_status.h"

#include "documents/reading_driver.h"
#include "ui/event_guard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace lumbra::ui {

namespace {

constexpr const char* Tag = "LMBRPrintStatus";

QString shown(const std::string& text)
{
    QString result = QString::fromStdString(text);
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return result;
}

}  // namespace

LMBRPrintStatus::LMBRPrintStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(Tag);
    setWindowTitle(QStringLiteral("Printing"));
    setModal(false);
    m_lblPage = new QLabel(this);
    m_lblPage->setObjectName("lblPage");
    m_lblPage->setAlignment(Qt::AlignCenter);
    m_lblPage->setMinimumWidth(m_lblPage->fontMetrics().averageCharWidth() * 48);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName("cmdCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblPage);
    layout->addWidget(m_cmdCancel, 0, Qt::AlignHCenter);
    connect(m_cmdCancel, &QPushButton::clicked, this,
            [this] { handleEvent(Tag, "cmdCancel_Click", [this] { cmdCancel_Click(); }); });
}

void LMBRPrintStatus::showStatus(const std::string& text)
{
    m_finished = false;
    m_cmdCancel->setText(QStringLiteral("Cancel"));
    m_cmdCancel->setEnabled(true);
    m_lblPage->setText(shown(text));
    if (!isVisible()) {
        show();
        if (!m_placed) {
            adjustSize();
            if (const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen()) {
                QRect frame = frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                move(frame.topLeft());
            }
            m_placed = true;
        }
    }
    m_lblPage->repaint();
}

void LMBRPrintStatus::showWritten(const std::vector<std::string>& files)
{
    if (files.empty()) {
        hide();
        return;
    }
    std::string text = files.size() == 1 ? "Written:" : "Written (" + std::to_string(files.size()) + " files):";
    for (const std::string& file : files)
        text += "\r\n" + file;
    showStatus(text);
    m_finished = true;
    m_cmdCancel->setText(QStringLiteral("Close"));
}

void LMBRPrintStatus::cmdCancel_Click()
{
    if (m_finished) {
        hide();
        return;
    }
    m_lblPage->setText(QStringLiteral("CANCELLED"));
    m_lblPage->repaint();
    m_cmdCancel->setEnabled(false);
    documents::Reading().CancelRequest = true;
}

}  // namespace lumbra::ui
