// Test double for the Open dialog: records each request and returns the next
// scripted choice (an empty choice is a cancel).
#pragma once

#include "platform/file_dialog.h"
#include "platform/services.h"

#include <deque>
#include <string>
#include <vector>

namespace lumbra::testing {

class FileDialogDouble : public platform::FileDialogService {
public:
    FileDialogDouble() : m_previous(platform::services().fileDialog) { platform::services().fileDialog = this; }
    ~FileDialogDouble() override { platform::services().fileDialog = m_previous; }
    FileDialogDouble(const FileDialogDouble&) = delete;
    FileDialogDouble& operator=(const FileDialogDouble&) = delete;

    void choose(std::vector<std::string> names) { m_choices.push_back(std::move(names)); }

    std::vector<std::string> getOpenFileNames(const platform::OpenDialogRequest& request) override
    {
        requests.push_back(request);
        if (m_choices.empty())
            return {};
        std::vector<std::string> names = std::move(m_choices.front());
        m_choices.pop_front();
        return names;
    }

    std::vector<platform::OpenDialogRequest> requests;

private:
    platform::FileDialogService* m_previous;
    std::deque<std::vector<std::string>> m_choices;
};

} // namespace lumbra::testing
