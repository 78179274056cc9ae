// Runs lmbr's text modes in-process with the shipped keyword file, keeping
// what they wrote to standard output and standard error.
#pragma once

#include "engine/text_mode.h"

#include <sstream>
#include <string>
#include <vector>

namespace lumbra::testing {

inline int runTextMode(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    std::ostringstream outStream;
    std::ostringstream errStream;
    const int status = engine::RunTextMode(args, LUMBRA_DATA_DIR "/", outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
}

} // namespace lumbra::testing
