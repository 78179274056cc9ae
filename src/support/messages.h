// The one way the program shows a message box: the text is framed into the log
// first, then the installed message service answers. Without a service (command
// line work, no display) the text goes to standard error and the unattended
// answer is given, so nothing ever waits for a user who is not there.
#pragma once

#include "platform/services.h"

namespace lumbra::support {

platform::MessageAnswer ShowMessage(const platform::MessageRequest& request);

// Shorthand for the common OK box.
platform::MessageAnswer ShowMessage(const std::string& text, platform::MessageIcon icon = platform::MessageIcon::None,
                                    platform::MessageButtons buttons = platform::MessageButtons::Ok);

} // namespace lumbra::support
