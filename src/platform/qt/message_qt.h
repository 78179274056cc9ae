// Message boxes as QMessageBox. When nobody can answer (no display, offscreen
// platform) or nobody is meant to (command-line printing) the text goes to
// standard error and the default button answers.
#pragma once

#include "platform/services.h"

namespace lumbra::platform::qt {

class QtMessageService : public MessageService {
public:
    MessageAnswer show(const MessageRequest& request) override;
};

} // namespace lumbra::platform::qt
