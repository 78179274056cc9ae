// A private temporary folder (mode 0700) for the PDFs a print queue is sent:
// removed with everything in it when the object goes, and also when the
// process ends while it exists: by SIGTERM, SIGINT, SIGHUP, SIGQUIT or SIGABRT,
// or by exit() without the objects' destructors.
#pragma once

#include <string>

namespace lumbra::print {

class PrivateFolder {
public:
    // Made under $TMPDIR (else /tmp). Throws support::PlatformError 482 when it cannot be made.
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return m_path; }
    // Removes the files in the folder, keeping the folder.
    void empty() const;

private:
    std::string m_path;
    int m_slot = -1; // its entry in the list the signal handler removes
};

} // namespace lumbra::print
