/*
 * Builds the about box and its text. The constructor makes the widgets but leaves the text empty;
 * LmbbShowAboutForm fills it, sizes and centres the box, then either runs it modally and deletes
 * it or shows it and hands it to the caller.
 */
#include "ui/lmbr_about.h"

#include "documents/settings_records.h"
#include "support/global.h"
#include "support/status.h"
#include "ui/dialog_support.h"
#include "ui/event_guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumbra::ui {

namespace {

// The box's picture: a page with indented lines, drawn rather than shipped.
QPixmap logo()
{
    QPixmap picture(48, 56);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(Qt::white);
    painter.drawRect(2, 2, 44, 52);
    painter.setPen(QPen(QColor(0, 0, 255), 3));
    // Left indent of each line in pixels; the lines share the right end at x 38. The third, with
    // indent 16, runs from x 25 at height 25.
    const int indents[] = {0, 8, 16, 8, 16, 0};
    for (int line = 0; line < 6; ++line)
        painter.drawLine(9 + indents[line], 11 + 7 * line, 38, 11 + 7 * line);
    return picture;
}

} // namespace

LMBRAbout::LMBRAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("LMBRAbout");
    setWindowTitle("About");
    m_picLogo = new QLabel(this);
    m_picLogo->setObjectName("picLogo");
    m_picLogo->setPixmap(logo());
    m_lblText = new QLabel(this);
    m_lblText->setObjectName("lblText");
    // Plain text keeps Qt from reading characters such as < as markup.
    m_lblText->setTextFormat(Qt::PlainText);
    m_cmdOK = new QPushButton("OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this,
            [this] { handleEvent("LMBRAbout", "cmdOK_Click", [this] { accept(); }); });

    auto* row = new QHBoxLayout;
    row->addWidget(m_picLogo, 0, Qt::AlignTop);
    row->addWidget(m_lblText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

std::string AboutText()
{
    using support::LineBreak;
    const support::GlobalShared& global = support::Global;
    std::string text;
    text += LineBreak;
    text += std::string(documents::ApplicationTitle) + LineBreak;
    text += std::string(documents::ApplicationVersion) + " (" + global.ExecutableDate + " " + global.ExecutableTime +
            ")" + LineBreak;
    text += std::string("Copyright (C) 2026 the Lumbra project.") + LineBreak;
    text += std::string("Shows and prints Visual Basic 3 and 4 source, indented by its block structure.") + LineBreak;
    text += "Questions and problems: the issue tracker of the Lumbra project.";
    return text;
}

// The modal call returns null because the box is already deleted. The modeless box belongs to the
// caller, or to parent if one is given.
LMBRAbout* LmbbShowAboutForm(bool modal, bool okVisible, QWidget* parent)
{
    auto* box = new LMBRAbout(parent);
    QString text = QString::fromStdString(AboutText());
    // The label needs bare line feeds, while AboutText separates its lines with CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->text()->setText(text);
    box->okButton()->setVisible(okVisible);
    // Sizing needs the final text and OK button, and centring needs the final size, so this order
    // matters.
    box->adjustSize();
    centreOnScreen(box);
    if (modal) {
        box->setModal(true);
        runModal(*box);
        delete box;
        return nullptr;
    }
    box->setModal(false);
    box->show();
    // Paints at once, as the event loop may not be running yet.
    box->repaint();
    return box;
}

} // namespace lumbra::ui
