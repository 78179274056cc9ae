// What every option dialog shares: its outcome in a StatusDialog... code, the
// OK / Cancel / Help (and Restore) buttons, centring on the main window's
// screen, modal showing through runModal (dialog_support.h, which tests
// replace), and focus hooks for the text boxes that validate when they lose
// the focus.
#pragma once

#include "documents/settings_records.h"
#include "support/logging.h"
#include "support/status.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumbra::ui {

class OptionDialog : public QDialog {
    Q_OBJECT
public:
    // tag names the window in event traces ("LMBRFormat"); helpContext is the
    // help file's anchor number for Help.
    OptionDialog(const char* tag, const char* caption, uint32_t helpContext, QWidget* parent);

    // Centres the dialog on its parent's screen, shows it modally and returns the
    // button that closed it: StatusDialogOK, StatusDialogCancel or StatusDialogRestore.
    int16_t showModal();
    int16_t outcome() const { return m_outcome; }

    QPushButton* okButton() const { return m_cmdOK; }
    QPushButton* cancelButton() const { return m_cmdCancel; }

    // Esc and the window's close button are Cancel.
    void reject() override;

protected:
    // Runs one event handler of this window inside the event guard.
    void onEvent(const std::string& event, const std::function<void()>& body) const;
    // Ends the modal showing with the outcome.
    void finish(int16_t outcome);
    // The button row: OK (the default, Enter), Cancel, Restore when asked, Help
    // only when a help file is known. OK runs okClicked(); Restore finishes with
    // StatusDialogRestore.
    QBoxLayout* makeButtonRow(bool withRestore = false);
    virtual void okClicked() { finish(support::StatusDialogOK); }
    // Called when cmdCancel receives the focus, before any other reaction.
    virtual void cancelFocused() {}

    const char* tag() const { return m_tag; }

    // Runs handler when the widget loses the focus to another widget of this
    // window (not when the window loses the focus, or while a validation gives
    // the focus back). The widget that received the focus is passed.
    void onFocusLost(QWidget* widget, std::function<void(QWidget* next)> handler);
    // Gives the focus back to a box whose text failed its validation, once the
    // focus change under way has ended; no box validates on the way.
    void returnFocus(QWidget* box);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const char* m_tag;
    uint32_t m_helpContext;
    int16_t m_outcome = support::StatusDialogCancel;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    bool m_returningFocus = false;
};

// The process routine of a dialog: loaded, filled, shown modally, read back on
// OK and unloaded. Status is the outcome afterwards.
template <typename Dialog, typename Fill, typename Store>
void ProcessDialog(const char* routine, QWidget* parent, Fill fill, Store store)
{
    support::TraceScope trace(support::Log.LogTraceApp, routine);
    Dialog dialog(parent);
    fill(dialog);
    const int16_t outcome = dialog.showModal();
    if (outcome == support::StatusDialogOK)
        store(dialog);
    support::Status = outcome;
}

// The fonts and colours dialogs: a working copy of the elements, shown for both
// media with samples, started again from the caller's copy by Restore.
class ElementsDialog : public OptionDialog {
    Q_OBJECT
public:
    using OptionDialog::OptionDialog;
    documents::ElementTable& working() { return m_working; }
    // DisplayCurrentChoices: the medium's controls show the working copy.
    virtual void DisplayCurrentChoices(int medium) = 0;
    virtual void paintSamples() = 0;
    // Restore is offered once a choice was made.
    void enableRestore(bool enabled);

protected:
    documents::ElementTable m_working;
};

// The process routine of both: a copy of elements into the dialog, shown again
// after each Restore from the caller's copy; on OK the copy replaces elements.
// Status is the outcome afterwards.
void ProcessElementsDialog(ElementsDialog& dialog, documents::ElementTable& elements);

// Initialisation and process routine in one: the module's flag marks the
// dialog open, and a second run while it is raises StatusAlreadyInitialized.
template <typename Dialog>
void ProcessElementsDialogOnce(const char* routine, bool& initialised, const char* identification,
                               documents::ElementTable& elements, QWidget* parent)
{
    support::TraceScope trace(support::Log.LogTraceApp, routine);
    if (initialised)
        support::RaiseStatus(support::StatusAlreadyInitialized);
    initialised = true;
    support::LobWrite(identification);
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{initialised};
    Dialog dialog(parent);
    ProcessElementsDialog(dialog, elements);
}

// A label in the bold face of the dialog's headings.
QLabel* headingLabel(const QString& text, QWidget* parent);

// zbSelectControlsText: a box that receives the focus has its whole text
// selected; installed once per box.
void zbSelectControlsText(QLineEdit* box);

// The widget's object name with the medium's index: "chkAutoIndent_1".
std::string indexedName(const char* name, int index);

// "Printer: " and the printer's name, or "Printer: None selected".
std::string printerCaption();

} // namespace lumbra::ui
