// Test double for the help viewer: records every request as "file|command|data".
#pragma once

#include "platform/services.h"

#include <string>
#include <vector>

namespace lumbra::testing {

// Stands in the services table from construction to destruction and then puts the previous service
// back, so nested recorders must end in reverse order.
class HelpRecorder : public platform::HelpService {
public:
    HelpRecorder() : m_previous(platform::services().help) { platform::services().help = this; }
    ~HelpRecorder() override { platform::services().help = m_previous; }
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;
    void winHelp(const std::string& file, int command, uint32_t data) override
    {
        // Both numbers are written in decimal: file A.HLP, command 1 and data 5 give "A.HLP|1|5".
        calls.push_back(file + "|" + std::to_string(command) + "|" + std::to_string(data));
    }
    std::vector<std::string> calls;

private:
    platform::HelpService* m_previous;
};

} // namespace lumbra::testing
