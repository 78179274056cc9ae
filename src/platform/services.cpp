/*
 * Holds the one services record of the process and the parts that need no Qt: a millisecond clock,
 * the facts about the running program, and the answers to message boxes that nobody sees. The
 * record is made on the first call of services().
 */
#include "platform/services.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

namespace lumbra::platform {

Services& services()
{
    static Services installed;
    return installed;
}

uint32_t SteadyClock::tickCount()
{
    using namespace std::chrono;
    // The count wraps after 2^32 milliseconds, about 49.7 days; unsigned subtraction of two counts
    // stays right across one wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ProgramInfo RunningProgram(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The link names the running executable whatever argv[0] says; without it, argv[0] is taken
    // relative to the current folder.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        executable = fs::absolute(argc > 0 ? fs::path(argv[0]) : fs::path("lmbr"), error);
    ProgramInfo info;
    info.name = upperAscii(executable.stem().string());
    info.directory = executable.parent_path().string();
    if (info.directory.empty() || info.directory.back() != '/')
        info.directory += '/';
    if (argc > 1)
        info.arguments.assign(argv + 1, argv + argc);
    return info;
}

MessageAnswer defaultAnswer(const MessageRequest& request)
{
    // A default button the box does not have counts as the first: 3 on a Yes/No box answers Yes.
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
    // Retry is not given even when it is the default, since a caller that tries again on Retry
    // could go round without end.
    return request.buttons == MessageButtons::RetryCancel ? MessageAnswer::Cancel : defaultAnswer(request);
}

} // namespace lumbra::platform
