/*
 * Checks how PDF paths are kept apart: a path already in the set gets a number, from -2 upwards,
 * before the extension.
 */
#include "print/print_job.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lumbra::testing {
namespace {

TEST(DistinctPdfPath, ASecondDocumentOfOneNameGetsANumber)
{
    std::set<std::string> taken;
    // DistinctPdfPath is only given the set; the caller records each path, or the same name would
    // come back twice.
    const auto next = [&](const std::string& folder, const std::string& name) {
        std::string path = print::DistinctPdfPath(folder, name, taken);
        taken.insert(path);
        return path;
    };
    EXPECT_EQ(next("/out", "X.BAS"), "/out/X.BAS.pdf");
    EXPECT_EQ(next("/out/", "X.BAS"), "/out/X.BAS-2.pdf") << "a folder given with its separator";
    EXPECT_EQ(next("/out", "X.BAS"), "/out/X.BAS-3.pdf");
    EXPECT_EQ(next("/out", "X.BAS.contents"), "/out/X.BAS.contents.pdf");
    EXPECT_EQ(next("/other", "X.BAS"), "/other/X.BAS.pdf");
    EXPECT_EQ(next("/out", "A\nB"), "/out/A\nB.pdf") << "the name's own bytes";
}

} // namespace
} // namespace lumbra::testing
