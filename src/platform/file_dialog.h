// The platform's file-open dialog, several files at once.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumbra::platform {

struct OpenDialogRequest {
    std::string title;
    // Pairs of description and pattern list ("Code files(*.BAS)", "*.BAS"); the first is selected.
    std::vector<std::pair<std::string, std::string>> filters;
    bool multipleFiles = true; // several files may be chosen
    std::string folder;        // the folder the dialog starts in; empty: the current folder
    // Only existing files in existing folders are accepted; no read-only box is offered.
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen files' full names, as the file system spells them; empty when cancelled.
    virtual std::vector<std::string> getOpenFileNames(const OpenDialogRequest& request) = 0;
};

} // namespace lumbra::platform
