// What the program's dialogs share: centred on the screen, a Help button only
// when there is a help file, the busy pointer while a dialog works, and modal
// showing through one place, so that tests can play the user's part.
#pragma once

#include "ui/event_guard.h"

#include <QAbstractButton>

#include <cstdint>
#include <functional>
#include <vector>

class QDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace lumbra::ui {

// A push button named after its control. It is not a default button: Enter
// presses the one the dialog makes its default (OK).
QPushButton* commandButton(QWidget* parent, const char* name, const char* caption);

// A click runs handler as the window's event (see handleEvent).
template <typename Handler>
void connectClick(QAbstractButton* button, const char* tag, const char* event, Handler handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [tag, event, handler] { handleEvent(tag, event, handler); });
}

// The button column of a dialog: cmdOK (the default; accepts), cmdCancel
// (rejects, as Esc does), then the dialog's own buttons, and cmdHelp at the bottom.
QVBoxLayout* okCancelHelpColumn(QDialog* dialog, const char* tag, uint32_t helpContext,
                                const std::vector<QPushButton*>& own = {});

// Moves the window to the middle of its screen.
void centreOnScreen(QWidget* window);

// The button is shown only when a help file is known; a click opens the help
// file at the context number.
void connectHelpButton(QPushButton* help, const char* tag, uint32_t context);

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
int runModal(QDialog& dialog);

// Tests install a runner that plays the user's part instead of exec(); it
// returns the dialog's result. An empty runner restores exec(). Returns the
// runner installed before.
using ModalRunner = std::function<int(QDialog&)>;
ModalRunner setModalRunner(ModalRunner runner);

// The busy (hourglass) pointer while it lives; the pointer before it afterwards.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    // Back to the pointer before, early.
    void restore();

private:
    bool m_active = true;
};

} // namespace lumbra::ui
