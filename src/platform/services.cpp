#include "platform/services.h"

namespace lumbra::platform {

Services& services()
{
    static Services installed;
    return installed;
}

MessageAnswer defaultAnswer(const MessageRequest& request)
{
    const bool second = request.defaultButton == 2;
    const bool third = request.defaultButton == 3;
    switch (request.buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return second ? MessageAnswer::Cancel : MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return second ? MessageAnswer::No : MessageAnswer::Yes;
    case MessageButtons::YesNoCancel:
        return third ? MessageAnswer::Cancel : second ? MessageAnswer::No : MessageAnswer::Yes;
    case MessageButtons::RetryCancel:
        return second ? MessageAnswer::Cancel : MessageAnswer::Retry;
    }
    return MessageAnswer::Ok;
}

MessageAnswer unattendedAnswer(const MessageRequest& request)
{
    return request.buttons == MessageButtons::RetryCancel ? MessageAnswer::Cancel : defaultAnswer(request);
}

}  // namespace lumbra::platform
