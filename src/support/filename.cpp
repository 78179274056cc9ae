/*
 * Shortens a path to a given size by putting "..." in place of its middle directories. The path is
 * split into components that remember their separators, then rebuilt from the first one, as many
 * directories as fit, the dots and the last one. When even the first and last do not fit around
 * the dots, the result is simply cut off at the end.
 */
#include "support/filename.h"

#include <vector>

namespace lumbra::support {

namespace {

constexpr std::size_t MaxComponents = 100;
constexpr const char* Ellipsis = "...";

struct Component {
    std::string text;
    std::string delimiter; // the separator that ended it; empty for the last
};

std::vector<Component> splitPath(const std::string& path)
{
    std::vector<Component> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = path.find_first_of("/\\", start);
        // The hundredth component takes the whole rest of the path, separators included.
        if (at == std::string::npos || parts.size() + 1 == MaxComponents) {
            parts.push_back({path.substr(start), ""});
            break;
        }
        parts.push_back({path.substr(start, at - start), path.substr(at, 1)});
        start = at + 1;
    }
    return parts;
}

} // namespace

void FnbFitName(std::string& FileName, int16_t Size)
{
    // A negative size leaves the name as it is.
    if (Size < 0 || FileName.size() <= static_cast<std::size_t>(Size))
        return;
    const std::size_t size = static_cast<std::size_t>(Size);
    if (size <= 3) {
        FileName.clear();
        return;
    }
    const std::vector<Component> parts = splitPath(FileName);
    const std::string& first = parts.front().text;
    const std::string& D = parts.front().delimiter;
    const std::string& last = parts.back().text;

    const std::string head = first + D + Ellipsis;
    // A name without separators is longer than size here, so the cut drops the dots: "abcdefgh" in
    // 5 gives "abcde".
    if (head.size() > size || parts.size() == 1) {
        FileName = head.substr(0, size);
        return;
    }
    if (head.size() + last.size() > size) {
        FileName = (head + last).substr(0, size);
        return;
    }
    // Leading directories stay while they fit; the separator before the file
    // name is part of what "..." stands for.
    const std::size_t fixed = first.size() + last.size() + 3;
    std::string middle = D;
    // "C:\dir\sub\file.txt" in 18: fixed is 13, "\dir\" brings it to 18, "sub" no longer fits, and
    // the result is "C:\dir\...file.txt".
    for (std::size_t c = 1; c + 1 < parts.size(); ++c) {
        if (fixed + middle.size() + parts[c].text.size() > size)
            break;
        middle += parts[c].text;
        if (fixed + middle.size() + parts[c].delimiter.size() > size)
            break;
        middle += parts[c].delimiter;
    }
    FileName = first + middle + Ellipsis + last;
}

} // namespace lumbra::support
