// Font validation for the PDF printer: its faces and substitutes are those of
// the font catalogue.
#include "doubles/message_sink.h"
#include "output/font_validation.h"
#include "output/output_fixture.h"
#include "pdf/font_catalogue.h"
#include "print/pdf_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace lumbra::testing {
namespace {

// Adds nothing to OutputTest; it gives these tests a suite name of their own.
class PdfFontValidationTest : public OutputTest {};

TEST_F(PdfFontValidationTest, AnInstalledFaceIsKeptAndAMissingOneTakesTheSubstitute)
{
    // The first half needs a face that is really installed, so the test is skipped where the
    // catalogue lacks it.
    const std::vector<std::string>& faces = pdf::FontCatalogue::shared().families();
    if (std::find(faces.begin(), faces.end(), "Liberation Mono") == faces.end())
        GTEST_SKIP() << "fonts-liberation is installed by scripts/setup.sh";
    print::PdfSurface::Options options;
    options.folder = (std::filesystem::temp_directory_path() / "lumbra-pdf-validation").string();
    print::PdfSurface pdf(options);
    // The shared output state now points at a local object, which is why the pointer is cleared at
    // the end of the test.
    output::Output().Printer = &pdf;
    documents::Settings().PrinterAvailable = true;
    documents::Settings().PrinterName = "Lumbra PDF";
    MessageSink sink;
    documents::ElementAttributes a;
    a.FontName = "Liberation Mono";
    a.FontSize = 11;
    a.FontBold = true;
    // The attributes are passed in and checked afterwards: for an installed face, name, size and
    // bold must come back unchanged.
    output::LmbbValidatePrinterFont(a, true);
    EXPECT_TRUE(output::Output().PrinterFontsValid);
    EXPECT_EQ(a.FontName, "Liberation Mono");
    EXPECT_EQ(a.FontSize, 11);
    EXPECT_TRUE(a.FontBold);
    EXPECT_TRUE(sink.shown.empty());

    // A Windows face that is not installed prints in the catalogue's substitute.
    a.FontName = "Courier New";
    // Substitution counts as success: the face name in the attributes is replaced, while the
    // status stays 0 and no message is shown.
    output::LmbbValidatePrinterFont(a, false);
    EXPECT_TRUE(output::Output().PrinterFontsValid);
    EXPECT_EQ(support::Status, 0);
    EXPECT_EQ(a.FontName, pdf::FontCatalogue::shared().substituteFor("Courier New"));
    EXPECT_NE(a.FontName, "Courier New");
    EXPECT_TRUE(sink.shown.empty());
    output::Output().Printer = nullptr;
}

} // namespace
} // namespace lumbra::testing
