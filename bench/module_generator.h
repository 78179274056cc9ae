// Generated Visual Basic modules of a chosen size, made of the kinds of
// procedures real modules hold (loops, block Ifs, Select Case, comments,
// continued lines, several statements on a line).
#pragma once

#include <cstddef>
#include <string>

namespace lumbra::bench {

// Procedures are appended while the module stays within maxLines records and
// about maxTokens tokens; lines end in CR LF.
std::string generateModule(size_t maxLines, size_t maxTokens);

} // namespace lumbra::bench
