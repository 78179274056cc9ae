// The real files of the corpus beside the project (../shared/corpus, or the
// LUMBRA_CORPUS_DIR the build was configured with): its code modules, forms and
// classes, in a fixed order; none when it is absent. A test that finds no
// corpus ends with LUMBRA_CORPUS_MISSING: a skip, and a failure under CI=true.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace lumbra::testing {

// CI runs with the corpus beside the checkout: there a missing corpus is a fault.
inline bool corpusRequired()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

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

// Ends the test (or its SetUp) for want of the corpus or a part of it.
#define LUMBRA_CORPUS_MISSING(message)                                                                 \
    do {                                                                                               \
        if (::lumbra::testing::corpusRequired())                                                       \
            FAIL() << message << " (under CI=true the corpus at " << LUMBRA_CORPUS_DIR " must be there)"; \
        GTEST_SKIP() << message;                                                                       \
    } while (false)
