/*
 * Puts a message before the user in a modal box, or writes it to standard error when nobody can or
 * should answer. Helpers translate the icon, the button set and the text into Qt's terms. show()
 * then adds the buttons in list order, and the position of the clicked one leads back to its
 * answer.
 */
#include "platform/qt/message_qt.h"

#include "documents/settings_records.h"
#include "platform/qt/display_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <utility>
#include <vector>

namespace lumbra::platform::qt {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    // None lands here, and so does a value outside the enumeration.
    return QMessageBox::NoIcon;
}

// The buttons in the order in which MessageRequest::defaultButton counts them.
std::vector<std::pair<QMessageBox::StandardButton, MessageAnswer>> boxButtons(MessageButtons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case MessageButtons::Ok:
        return {{B::Ok, MessageAnswer::Ok}};
    case MessageButtons::OkCancel:
        return {{B::Ok, MessageAnswer::Ok}, {B::Cancel, MessageAnswer::Cancel}};
    case MessageButtons::YesNo:
        return {{B::Yes, MessageAnswer::Yes}, {B::No, MessageAnswer::No}};
    case MessageButtons::YesNoCancel:
        return {{B::Yes, MessageAnswer::Yes}, {B::No, MessageAnswer::No}, {B::Cancel, MessageAnswer::Cancel}};
    case MessageButtons::RetryCancel:
        return {{B::Retry, MessageAnswer::Retry}, {B::Cancel, MessageAnswer::Cancel}};
    }
    // A value outside the enumeration gets a lone Ok, so the list is never empty and show() can
    // index it and take its last entry.
    return {{B::Ok, MessageAnswer::Ok}};
}

// The text as the box shows it: CR LF line breaks become plain line feeds.
QString boxText(const std::string& text)
{
    QString result = QString::fromStdString(text);
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return result;
}

} // namespace

MessageAnswer QtMessageService::show(const MessageRequest& request)
{
    // Printing from the command line runs unattended, also where a display is.
    if (interactionImpossible() || !services().program.arguments.empty()) {
        std::fprintf(stderr, "%s\n", boxText(request.text).toLocal8Bit().constData());
        return unattendedAnswer(request);
    }
    // With no active window the parent is null and the box stands on its own.
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(boxIcon(request.icon));
    box.setWindowTitle(QString::fromStdString(request.title.empty() ? documents::ApplicationTitle : request.title));
    box.setText(boxText(request.text));
    const auto buttons = boxButtons(request.buttons);
    // Runs parallel to buttons: made[i] is the widget that gives buttons[i].second.
    std::vector<QAbstractButton*> made;
    made.reserve(buttons.size());
    for (const auto& [standard, answer] : buttons)
        made.push_back(box.addButton(standard));
    // defaultButton counts from 1. With Yes, No and Cancel, 2 gives index 1, which is No; 0 or 4
    // is out of range and falls back to Yes.
    const std::size_t chosen = request.defaultButton >= 1 && std::size_t(request.defaultButton) <= made.size()
                                   ? std::size_t(request.defaultButton - 1)
                                   : 0;
    box.setDefaultButton(qobject_cast<QPushButton*>(made[chosen]));
    // Escape answers with the last button (Cancel or No), Ok alone answers Ok.
    box.setEscapeButton(made.back());
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (box.clickedButton() == made[i])
            return buttons[i].second;
    }
    // Reached only when the clicked button is none of those added above.
    return defaultAnswer(request);
}

} // namespace lumbra::platform::qt
