// The real files of the corpora beside the project (../shared/corpus for VB3
// and 4, ../shared/corpus-vb6 for VB5, VB6 and VBA, or the LUMBRA_CORPUS_DIR
// and LUMBRA_LATER_CORPUS_DIR the build was configured with), in a fixed
// order; none when the corpus is absent. A test that finds no corpus ends with
// LUMBRA_CORPUS_MISSING: a skip, and a failure under CI=true.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lumbra::testing {

// CI runs with the corpus beside the checkout: there a missing corpus is a fault.
inline bool corpusRequired()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

inline std::vector<std::filesystem::path> sourcesUnder(const std::filesystem::path& root,
                                                       std::initializer_list<const char*> extensions)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
        if (entry.is_regular_file() &&
            std::find(extensions.begin(), extensions.end(), std::string_view(ext)) != extensions.end())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Lines as the reader splits them: at CR LF, LF or CR.
inline std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

// Code modules, forms and classes of the VB3/4 corpus.
inline std::vector<std::filesystem::path> corpusSources()
{
    return sourcesUnder(LUMBRA_CORPUS_DIR, {".BAS", ".FRM", ".CLS"});
}

#ifdef LUMBRA_LATER_CORPUS_DIR
// Every source file of the VB5/6 and VBA corpus: modules, classes, forms, user
// controls, property pages, designers and user documents.
inline std::vector<std::filesystem::path> laterCorpusSources()
{
    return sourcesUnder(LUMBRA_LATER_CORPUS_DIR, {".BAS", ".CLS", ".FRM", ".CTL", ".PAG", ".DSR", ".DOB"});
}
#endif

} // namespace lumbra::testing

// Ends the test (or its SetUp) for want of the corpus at `dir` or a part of it.
#define LUMBRA_CORPUS_MISSING_AT(dir, message)                                                                         \
    do {                                                                                                               \
        if (::lumbra::testing::corpusRequired())                                                                       \
            FAIL() << message << " (under CI=true the corpus at " << dir " must be there)";                            \
        GTEST_SKIP() << message;                                                                                       \
    } while (false)
#define LUMBRA_CORPUS_MISSING(message) LUMBRA_CORPUS_MISSING_AT(LUMBRA_CORPUS_DIR, message)
