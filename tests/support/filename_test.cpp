/*
 * Checks that FnbFitName shortens a path in place to a given number of characters. A table of
 * paths, sizes and results drives one parameterised test, and a second test tries a range of sizes
 * on one path and checks only the length.
 */
#include "support/filename.h"

#include <gtest/gtest.h>

namespace lumbra::testing {
namespace {

struct FitCase {
    const char* name;
    const char* path;
    int16_t size;
    const char* fitted;
};

// Directories give way to "..." from the right, while the drive and the file name stay longest.
// The first path has 25 characters, so at size 24 two directories remain: 11 + 3 + 8 = 22. At 13
// the name loses its last letter, and at 3 nothing is left.
constexpr FitCase FitCases[] = {
    {"fits_unchanged", "C:\\ONE\\TWO\\THREE\\FILE.BAS", 25, "C:\\ONE\\TWO\\THREE\\FILE.BAS"},
    {"keeps_two_directories", "C:\\ONE\\TWO\\THREE\\FILE.BAS", 24, "C:\\ONE\\TWO\\...FILE.BAS"},
    {"keeps_one_directory", "C:\\ONE\\TWO\\THREE\\FILE.BAS", 20, "C:\\ONE\\...FILE.BAS"},
    {"drive_and_name_only", "C:\\ONE\\TWO\\THREE\\FILE.BAS", 14, "C:\\...FILE.BAS"},
    {"name_cut_after_ellipsis", "C:\\ONE\\TWO\\THREE\\FILE.BAS", 13, "C:\\...FILE.BA"},
    {"head_cut", "C:\\ONE\\TWO\\THREE\\FILE.BAS", 4, "C:\\."},
    {"size_three_is_empty", "C:\\ONE\\TWO\\THREE\\FILE.BAS", 3, ""},
    {"no_separator_cut_plainly", "VERYLONGFILENAME.BAS", 10, "VERYLONGFI"},
    {"forward_slashes", "/home/ann/src/vb/MAIN.BAS", 21, "/home/ann/...MAIN.BAS"},
    {"mixed_separators", "C:/ONE\\TWO/FILE.BAS", 18, "C:/ONE\\...FILE.BAS"},
    {"short_name_unchanged", "A.BAS", 5, "A.BAS"},
};

class FitName : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitName, FitsAsExpected)
{
    std::string name = GetParam().path;
    support::FnbFitName(name, GetParam().size);
    EXPECT_EQ(name, GetParam().fitted);
    EXPECT_LE(name.size(), std::max<size_t>(static_cast<size_t>(GetParam().size), std::string(GetParam().path).size()));
}

INSTANTIATE_TEST_SUITE_P(Paths, FitName, ::testing::ValuesIn(FitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitNameLimits, NeverLongerThanSizeForAnyLength)
{
    const std::string path = "/a/bb/ccc/dddd/eeeee/ffffff/NAME.FRM";
    // Stops one short of the path's 36 characters, so each size forces a cut.
    for (int16_t size = 0; size < static_cast<int16_t>(path.size()); ++size) {
        std::string name = path;
        support::FnbFitName(name, size);
        EXPECT_LE(name.size(), static_cast<size_t>(size)) << "size " << size;
    }
}

} // namespace
} // namespace lumbra::testing
