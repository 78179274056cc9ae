#include "ui/dialog_support.h"

#include "documents/app_state.h"
#include "support/global.h"
#include "ui/event_guard.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace lumbra::ui {

namespace {

ModalRunner& installedRunner()
{
    static ModalRunner runner;
    return runner;
}

}  // namespace

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void connectHelpButton(QPushButton* help, uint32_t context)
{
    help->setVisible(!documents::App().HelpFileName.empty());
    const std::string tag = help->window()->objectName().toStdString();
    QObject::connect(help, &QPushButton::clicked, help, [tag, context] {
        handleEvent(tag, "cmdHelp_Click",
                    [context] { support::zbHelpContext(documents::App().HelpFileName, static_cast<int32_t>(context)); });
    });
}

int runModal(QDialog& dialog)
{
    if (const ModalRunner& runner = installedRunner())
        return runner(dialog);
    return dialog.exec();
}

ModalRunner setModalRunner(ModalRunner runner)
{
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
    if (!m_active)
        return;
    m_active = false;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace lumbra::ui
