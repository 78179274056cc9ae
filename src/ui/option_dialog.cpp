/*
 * Runs option windows modally and reduces the way each was closed to one outcome code. The
 * handlers built by makeButtonRow lead to finish, which stores the code that showModal returns
 * once runModal comes back. ProcessElementsDialog repeats such showings on the dialog's working
 * copy and writes it to the caller's table only on OK. Focus reactions come through event filters,
 * and zero-delay timers put selection and focus changes after the event under way.
 */
#include "ui/option_dialog.h"

#include "documents/app_state.h"
#include "documents/settings_records.h"
#include "support/global.h"
#include "ui/dialog_support.h"
#include "ui/event_guard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace lumbra::ui {

namespace {

// Calls a function on a widget's focus events.
class FocusHook : public QObject {
public:
    FocusHook(QObject* parent, std::function<void(QFocusEvent*)> in, std::function<void(QFocusEvent*)> out)
        : QObject(parent), m_in(std::move(in)), m_out(std::move(out))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An empty function marks a side that is not watched; calling it would throw, hence the
        // test before each call.
        if (event->type() == QEvent::FocusIn && m_in)
            m_in(static_cast<QFocusEvent*>(event));
        else if (event->type() == QEvent::FocusOut && m_out)
            m_out(static_cast<QFocusEvent*>(event));
        // The base returns false, so the widget still handles the focus event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QFocusEvent*)> m_in;
    std::function<void(QFocusEvent*)> m_out;
};

} // namespace

OptionDialog::OptionDialog(const char* tag, const char* caption, uint32_t helpContext, QWidget* parent)
    : QDialog(parent), m_tag(tag), m_helpContext(helpContext)
{
    setObjectName(tag);
    setWindowTitle(caption);
    setModal(true);
}

int16_t OptionDialog::showModal()
{
    // One dialog can be shown several times, as after Restore; without the reset, a showing that
    // ends without finish would return the earlier code.
    m_outcome = support::StatusDialogCancel;
    adjustSize();
    const QWidget* anchor = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QScreen* screen = anchor != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect available = screen->availableGeometry();
        // A screen smaller than the dialog (a large font or scaling) keeps its top left visible.
        resize(size().boundedTo(available.size()));
        // With 1000 pixels available from 0 and a dialog 400 wide, the left edge lands at 300. If
        // the dialog's minimum size kept it at 1000 on a screen of 800, centring would give -100,
        // and max brings it back to 0.
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(available.center());
        move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
    }
    runModal(*this);
    if (isVisible())
        hide();
    return m_outcome;
}

void OptionDialog::reject()
{
    // Goes through finish rather than QDialog::reject, so that the outcome and Status are set here
    // too, under the same event name as the button.
    onEvent("cmdCancel_Click", [this] { finish(support::StatusDialogCancel); });
}

void OptionDialog::onEvent(const std::string& event, const std::function<void()>& body) const
{
    handleEvent(m_tag, event, body);
}

void OptionDialog::finish(int16_t outcome)
{
    // Must come before done, which ends the modal loop. Qt's own result is Rejected for Restore as
    // well as Cancel, so only the outcome tells the two apart.
    m_outcome = outcome;
    support::Status = outcome;
    done(outcome == support::StatusDialogOK ? QDialog::Accepted : QDialog::Rejected);
}

QBoxLayout* OptionDialog::makeButtonRow(bool withRestore)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_cmdOK = new QPushButton("OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { onEvent("cmdOK_Click", [this] { okClicked(); }); });
    row->addWidget(m_cmdOK);
    m_cmdCancel = new QPushButton("Cancel", this);
    m_cmdCancel->setObjectName("cmdCancel");
    // A push button in a dialog is auto-default unless told otherwise and would take Enter while
    // focused; switched off here, Enter still goes to OK.
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdCancel, &QPushButton::clicked, this,
            [this] { onEvent("cmdCancel_Click", [this] { finish(support::StatusDialogCancel); }); });
    m_cmdCancel->installEventFilter(this);
    row->addWidget(m_cmdCancel);
    if (withRestore) {
        auto* restore = new QPushButton("Restore", this);
        // No member keeps this button: enableRestore finds it by this name, so both must change
        // together.
        restore->setObjectName("cmdRestore");
        restore->setAutoDefault(false);
        connect(restore, &QPushButton::clicked, this,
                [this] { onEvent("cmdRestore_Click", [this] { finish(support::StatusDialogRestore); }); });
        row->addWidget(restore);
    }
    QPushButton* help = commandButton(this, "cmdHelp", "Help");
    connectHelpButton(help, m_tag, m_helpContext);
    row->addWidget(help);
    row->addStretch(1);
    return row;
}

bool OptionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cmdCancel && event->type() == QEvent::FocusIn)
        onEvent("cmdCancel_GotFocus", [this] { cancelFocused(); });
    return QDialog::eventFilter(watched, event);
}

void ElementsDialog::enableRestore(bool enabled)
{
    // Needs a button row made with withRestore set, since findChild gives null when there is no
    // such child.
    findChild<QPushButton*>("cmdRestore")->setEnabled(enabled);
}

void ProcessElementsDialog(ElementsDialog& dialog, documents::ElementTable& elements)
{
    dialog.working() = elements;
    int16_t outcome = support::StatusDialogCancel;
    do {
        dialog.DisplayCurrentChoices(documents::Display);
        dialog.DisplayCurrentChoices(documents::Print);
        dialog.paintSamples();
        // Comes after the controls are filled, so the button starts each showing disabled whatever
        // the filling did to it.
        dialog.enableRestore(false);
        outcome = dialog.showModal();
        // The caller's table is still untouched at this point, so copying it again undoes every
        // choice before the next round.
        if (outcome == support::StatusDialogRestore)
            dialog.working() = elements;
    } while (outcome == support::StatusDialogRestore);
    if (outcome == support::StatusDialogOK)
        elements = dialog.working();
    support::Status = outcome;
}

QLabel* headingLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void zbSelectControlsText(QLineEdit* box)
{
    // The box owns the hook, which therefore lives as long as the box; a second call would add a
    // second hook.
    box->installEventFilter(new FocusHook(
        box,
        [box](QFocusEvent*) {
            // After the click that gave the focus, which would place the cursor.
            QTimer::singleShot(0, box, [box] {
                // The focus may have moved on before the timer fires, and a box already left must
                // not be selected.
                if (box->hasFocus())
                    box->selectAll();
            });
        },
        nullptr));
}

void OptionDialog::onFocusLost(QWidget* widget, std::function<void(QWidget* next)> handler)
{
    widget->installEventFilter(
        new FocusHook(widget, nullptr, [this, widget, handler = std::move(handler)](QFocusEvent* e) {
            if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason || m_returningFocus)
                return;
            // Qt sets the new focus widget before it sends FocusOut, so this is already the
            // receiver, or null when nothing takes the focus.
            QWidget* next = QApplication::focusWidget();
            if (next == nullptr || next->window() != widget->window() || !widget->window()->isVisible())
                return;
            // Cancel discards the changes: nothing is validated on the way to it.
            if (next == m_cmdCancel)
                return;
            handler(next);
        }));
}

void OptionDialog::returnFocus(QWidget* box)
{
    // If box A fails while the focus goes to B, giving it back makes B lose the focus; the raised
    // flag keeps B's handler from running. It is lowered only after setFocus, which delivers those
    // events before it returns.
    m_returningFocus = true;
    QTimer::singleShot(0, this, [this, box] {
        box->setFocus(Qt::OtherFocusReason);
        m_returningFocus = false;
    });
}

std::string indexedName(const char* name, int index)
{
    return std::string(name) + "_" + std::to_string(index);
}

std::string printerCaption()
{
    const documents::SettingsState& settings = documents::Settings();
    return settings.PrinterAvailable ? "Printer: " + settings.PrinterName : "Printer: None selected";
}

} // namespace lumbra::ui
