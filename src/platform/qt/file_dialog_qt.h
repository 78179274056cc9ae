// The Open dialog on Qt's QFileDialog.
#pragma once

#include "platform/file_dialog.h"

class QWidget;

namespace lumbra::platform::qt {

class QtFileDialogService : public FileDialogService {
public:
    explicit QtFileDialogService(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    std::vector<std::string> getOpenFileNames(const OpenDialogRequest& request) override;

private:
    QWidget* m_parent;
};

// One Qt name filter from a description and a ";"-separated pattern list:
// Qt wants the patterns blank-separated in the last parentheses, and since this
// file system tells cases apart each pattern also matches its lower-case form.
std::string qtNameFilter(const std::string& description, const std::string& patterns);

} // namespace lumbra::platform::qt
