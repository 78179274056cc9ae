// The set of open files: their full names from index 1 and which one is shown.
// While a project is open, entry 1 is the project file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumbra::documents {

struct FileSetShared {
    std::vector<std::string> yFile = {std::string()};  // [0] unused; names from 1
    int16_t CurrentFile = 0;                           // index of the file shown; 0 for none
    bool ProjectOpen = false;                          // yFile[1] is a project file

    // The upper bound of yFile: 0 when the set is empty.
    int16_t UBound() const { return static_cast<int16_t>(yFile.size() - 1); }
    // Empties the set (no file shown).
    void clear()
    {
        yFile.assign(1, std::string());
        CurrentFile = 0;
        ProjectOpen = false;
    }
};

FileSetShared& FileSet();

}  // namespace lumbra::documents
