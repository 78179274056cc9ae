// The Qt platform services the program installs at start: clock, message
// boxes, help viewer, printer identity, profile files and the facts about the
// running program.
#pragma once

#include "platform/qt/help_qt.h"
#include "platform/qt/message_qt.h"
#include "platform/qt/printer_qt.h"
#include "platform/qt/profile_qt.h"
#include "platform/services.h"

#include <chrono>
#include <string>

namespace lumbra::platform::qt {

using platform::SteadyClock;

// Name (upper-cased base name), directory (with a trailing "/"), the arguments
// after the program's name, and the folder of --pdf=DIR made absolute.
ProgramInfo programInfo(int argc, char** argv);

// Owns the Qt services and installs them into services(); restores the earlier
// pointers when destroyed.
class QtServices {
public:
    explicit QtServices(ProgramInfo program);
    ~QtServices();
    QtServices(const QtServices&) = delete;
    QtServices& operator=(const QtServices&) = delete;

    QtHelpService& help() { return m_help; }

private:
    SteadyClock m_clock;
    QtMessageService m_messages;
    QtHelpService m_help;
    QtPrinterService m_printer;
    QtProfileService m_profile;
    Services m_previous;
};

} // namespace lumbra::platform::qt
