// The profile services on this platform: the private settings files through
// ProfileFile, and the two WIN.INI keys the program reads answered from the
// system: the default printer and the locale's measurement system.
#pragma once

#include "platform/profile_file.h"

namespace lumbra::platform::qt {

class QtProfileService : public ProfileFile {
protected:
    // [Windows] device: "name,driver,port" of the default printer (the built-in
    // PDF printer when the system has none); [intl] iMeasure: "0" metric, "1" not.
    std::optional<std::string> systemProfileString(const std::string& section, const std::string& key) override;
};

} // namespace lumbra::platform::qt
