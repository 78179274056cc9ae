// The real files of the corpus beside the project (../shared/corpus): its code
// modules, forms and classes, in a fixed order; none when it is absent.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace lumbra::testing {

inline std::vector<std::filesystem::path> corpusSources()
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const std::filesystem::path root = LUMBRA_CORPUS_DIR;
    if (!std::filesystem::is_directory(root, ec))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
        if (entry.is_regular_file() && (ext == ".BAS" || ext == ".FRM" || ext == ".CLS"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace lumbra::testing
