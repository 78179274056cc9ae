/*
 * Builds the parts dialogs have in common and shows them modally. The buttons run their clicks
 * through handleEvent, and runModal hands the dialog to an installed runner or, without one, to
 * exec().
 */
#include "ui/dialog_support.h"

#include "documents/app_state.h"
#include "support/global.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace lumbra::ui {

namespace {

ModalRunner& installedRunner()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

QPushButton* commandButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// The dialog owns the three standard buttons. The column is returned without a parent, so the
// caller has to add it to the dialog's layout.
QVBoxLayout* okCancelHelpColumn(QDialog* dialog, const char* tag, uint32_t helpContext,
                                const std::vector<QPushButton*>& own)
{
    QPushButton* cmdOK = commandButton(dialog, "cmdOK", "OK");
    cmdOK->setDefault(true);
    QPushButton* cmdCancel = commandButton(dialog, "cmdCancel", "Cancel");
    QPushButton* cmdHelp = commandButton(dialog, "cmdHelp", "Help");
    connectClick(cmdOK, tag, "cmdOK_Click", [dialog] { dialog->accept(); });
    connectClick(cmdCancel, tag, "cmdCancel_Click", [dialog] { dialog->reject(); });
    connectHelpButton(cmdHelp, tag, helpContext);

    auto* column = new QVBoxLayout;
    column->addWidget(cmdOK);
    column->addWidget(cmdCancel);
    if (!own.empty())
        column->addSpacing(12);
    for (QPushButton* button : own)
        column->addWidget(button);
    column->addStretch(1);
    column->addWidget(cmdHelp);
    return column;
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The frame includes the title bar, and move() places the frame's corner, so the window is
    // centred with its border.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void connectHelpButton(QPushButton* help, const char* tag, uint32_t context)
{
    // Visibility is settled here once, while the click reads the file name afresh.
    help->setVisible(!documents::App().HelpFileName.empty());
    connectClick(help, tag, "cmdHelp_Click",
                 [context] { support::zbHelpContext(documents::App().HelpFileName, static_cast<int32_t>(context)); });
}

int runModal(QDialog& dialog)
{
    if (const ModalRunner& runner = installedRunner())
        return runner(dialog);
    return dialog.exec();
}

ModalRunner setModalRunner(ModalRunner runner)
{
    // Handing back the old runner lets the caller reinstall it afterwards.
    return std::exchange(installedRunner(), std::move(runner));
}

BusyPointer::BusyPointer()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    restore();
}

void BusyPointer::restore()
{
    // Qt stacks override cursors. The flag makes an early restore() and the destructor pop one
    // entry between them, not a second one set elsewhere.
    if (!m_active)
        return;
    m_active = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace lumbra::ui
