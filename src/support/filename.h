// Fitting a path into a number of characters: directories in the middle give
// way to "...", the first component (a drive, a top folder) and the file name
// stay.
#pragma once

#include <cstdint>
#include <string>

namespace lumbra::support {

// Replaces FileName by its fitted form, at most Size characters long. Both "/"
// and "\" separate components; at most 100 components are told apart.
void FnbFitName(std::string& FileName, int16_t Size);

} // namespace lumbra::support
