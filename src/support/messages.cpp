/*
 * Turns a message into an answer: the text form builds a request and hands it to the request form,
 * which picks the service or standard error.
 */
#include "support/messages.h"

#include "support/logging.h"

#include <cstdio>

namespace lumbra::support {

platform::MessageAnswer ShowMessage(const platform::MessageRequest& request)
{
    // Done before show, so the log has been given the text even if the service throws.
    LobWriteMessageFrame(request.text);
    if (platform::MessageService* service = platform::services().messages)
        return service->show(request);
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return platform::unattendedAnswer(request);
}

platform::MessageAnswer ShowMessage(const std::string& text, platform::MessageIcon icon,
                                    platform::MessageButtons buttons)
{
    platform::MessageRequest request;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    return ShowMessage(request);
}

} // namespace lumbra::support
