// The Qt drawing surfaces: geometry in twips, real fonts through the element
// and layout code, and PDF documents.
#include "output/output_fixture.h"

#include "doubles/message_sink.h"

#include "output/font_validation.h"
#include "output/layout.h"
#include "platform/qt/display_surface.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>

#include <functional>

namespace lumbra::testing {
namespace {

using documents::Display;
using platform::qt::DisplaySurface;

// Qt allows one application object per process, so an existing one is kept. QApplication holds a
// reference to argc and uses argv for as long as it lives, hence the static variables.
void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives for the whole test program
    }
}

// Fonts and widgets need the application object, so it is made before the first test of the suite.
class QtSurfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
};

// A twip is 1/1440 inch. At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so 400 by 300 pixels
// measure 6000 by 4500. The pixel ratio of 2 doubles the image to 800 by 600 but leaves the twips
// alone, so layout does not depend on how sharp the screen is.
TEST_F(QtSurfaceTest, DisplayImageIsSizedInDevicePixels)
{
    DisplaySurface crisp(QSize(400, 300), 2.0, 96);
    const QImage image = crisp.finishedImage();
    EXPECT_EQ(image.size(), QSize(800, 600));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(crisp.twipsPerPixelX(), 15);
    EXPECT_EQ(crisp.scaleWidth(), 6000);
    EXPECT_EQ(crisp.scaleHeight(), 4500);

    // Here the resolution changes instead: 1440 / 144 = 10 twips to a pixel, and 400 x 10 = 4000
    // across.
    DisplaySurface dense(QSize(400, 300), 1.0, 144);
    EXPECT_EQ(dense.twipsPerPixelY(), 10);
    EXPECT_EQ(dense.scaleWidth(), 4000);
}

TEST_F(QtSurfaceTest, TextExtentFollowsTheFontAndTheLines)
{
    DisplaySurface s(QSize(400, 300));
    s.setFontName("DejaVu Sans Mono");
    s.setFontSize(12);
    const float one = s.textWidth("X");
    EXPECT_GT(one, 0);
    EXPECT_FLOAT_EQ(s.textWidth(std::string(10, 'X')), 10 * one) << "a fixed-pitch face";
    EXPECT_FLOAT_EQ(s.textWidth("XX\r\nXXXX\r\nX"), 4 * one) << "the widest line";
    EXPECT_FLOAT_EQ(s.textHeight("X\r\nX\r\nX"), 3 * s.textHeight("X"));
    s.setFontSize(24);
    // The width may be off by one twip, since glyph widths need not scale exactly with the point
    // size.
    EXPECT_NEAR(s.textWidth("X"), 2 * one, 1);

    // one was measured at 12 points and the font is now at 24, so two characters advance the
    // position by 2 x 2 = 4 times that width. The false argument keeps the position on the line;
    // true, below, ends the line, which returns X to 0 and moves Y down.
    s.setCurrentX(100);
    s.print("XX", false);
    EXPECT_NEAR(s.currentX(), 100 + 4 * one, 0.5);
    s.print("", true);
    EXPECT_EQ(s.currentX(), 0);
    EXPECT_GT(s.currentY(), 0);
}

TEST_F(QtSurfaceTest, RefusedPropertiesThrowTheInvalidValueError)
{
    DisplaySurface s(QSize(100, 100));
    // True only for the invalid-value error. A call that does not throw, or a PlatformError with
    // another number, gives false, and an exception of another type escapes and fails the test.
    const auto refused = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const support::PlatformError& e) {
            return e.number == support::PlatformErrorNumber::InvalidPropertyValue;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { s.setFontSize(0); }));
    // The size is above zero and still refused, so the lower limit is not simply zero.
    EXPECT_TRUE(refused([&] { s.setFontSize(0.0001F); }));
    EXPECT_TRUE(refused([&] { s.setFontSize(5000); }));
    EXPECT_TRUE(refused([&] { s.setFontName("  "); }));
    EXPECT_TRUE(refused([&] { s.setDrawWidth(0); }));
    EXPECT_FLOAT_EQ(s.fontSize(), 12) << "a refused size leaves the old one";
}

TEST_F(QtSurfaceTest, SourceBytesAreDrawnAsWindows1252)
{
    // 0x80 is the euro sign, 0xE9 e acute: neither is valid UTF-8 on its own.
    EXPECT_EQ(platform::qt::PainterSurface::decode("\x80\xE9"), QString::fromUtf8("\u20AC\u00E9"));
}

// decode() takes the code page from the global settings and not from an argument, so each row sets
// it first.
TEST_F(QtSurfaceTest, SourceBytesAreDrawnInTheChosenCodePage)
{
    struct Row {
        int codePage;
        std::string_view bytes;
        const char* utf8;
    };
    // The rows mix one-byte and two-byte pages. In 932 the bytes 83 65 make one character, U+30C6,
    // while B1 alone is the half-width U+FF71. In 1252 the byte 81 has no character assigned and
    // passes through as U+0081.
    const Row rows[] = {
        {1252, "\x80\x81\xC0", "\u20AC\u0081\u00C0"},
        {932, "\x83\x65\x83\x4C\x83\x58\x83\x67 \xB1", "\u30C6\u30AD\u30B9\u30C8 \uFF71"},
        {932, "\x95\x5C\x8E\xA6", "\u8868\u793A"}, // a trail byte 0x5C is no backslash
        {936, "\xD6\xD0\xCE\xC4", "\u4E2D\u6587"},
        {949, "\xC7\xD1\xB1\xDB", "\uD55C\uAE00"},
        {950, "\xA4\xA4\xA4\xE5", "\u4E2D\u6587"},
        {1250, "\x8A\xE8", "\u0160\u010D"},
        {1251, "\xC0\xE1", "\u0410\u0431"},
        {1253, "\xC1\xE1", "\u0391\u03B1"},
        {1254, "\xDE\xFD", "\u015E\u0131"},
        {1257, "\xC0\xE0", "\u0104\u0105"},
        {437, "\x82\xC9", "\u00E9\u2554"},
        {850, "\x82\xB5", "\u00E9\u00C1"},
        {65001, "\x80", "\u20AC"}, // not offered: read as Windows-1252
    };
    for (const Row& row : rows) {
        documents::Settings().CodePage = row.codePage;
        // EXPECT lets the loop go on after a bad row, so the line that puts back 1252 for the
        // tests after this one is still reached.
        EXPECT_EQ(platform::qt::PainterSurface::decode(row.bytes).toStdString(), row.utf8) << row.codePage;
    }
    documents::Settings().CodePage = 1252;
}

// Colour test helpers: how much of the image has (about) this colour.
int pixelsLike(const QImage& image, QColor want, int tolerance = 60)
{
    // Each colour channel is compared on its own. With the default tolerance of 60, blue (0, 0,
    // 255) also takes in pixels up to (60, 60, 195), such as the slightly blended edges of
    // letters. The count is in image pixels, so a pixel ratio of 2 gives about four times as many.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) <= tolerance && std::abs(c.green() - want.green()) <= tolerance &&
                std::abs(c.blue() - want.blue()) <= tolerance)
                ++count;
        }
    return count;
}

int leftmostLike(const QImage& image, QColor want, int tolerance = 60)
{
    // Columns are the outer loop, so the first match is in the leftmost column that has one. The
    // result is -1 if the colour does not occur.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) <= tolerance && std::abs(c.green() - want.green()) <= tolerance &&
                std::abs(c.blue() - want.blue()) <= tolerance)
                return x;
        }
    return -1;
}

// Lines of text sit one line height apart and each token's cell is painted before
// its text: a cell must never cover the bottom rows of the line above it, where an
// underscore (the continuation mark " _") is drawn.
TEST_F(QtSurfaceTest, CellsOfTheNextLineLeaveTheLineAboveWhole)
{
    // Draws twelve lines that hold just an underscore and returns how many blue pixels are left,
    // with or without a white cell painted before each line. Equal counts mean that no cell has
    // covered part of the line above.
    const auto marks = [](float points, bool cells) {
        DisplaySurface s(QSize(120, 400));
        s.setFontName("DejaVu Sans");
        s.setFontSize(points);
        s.setFontBold(true);
        s.setForeColor(documents::Rgb(0, 0, 255));
        const float lineHeight = s.textHeight("X");
        for (int k = 0; k < 12; ++k) {
            // The line height in twips need not be a whole number of pixels, so the tops fall at
            // different fractions of a pixel. Twelve lines at five font sizes try many of these
            // roundings.
            const float top = static_cast<float>(k) * lineHeight;
            if (cells)
                s.box(0, top, s.scaleWidth(), top + lineHeight, documents::White);
            s.setCurrentX(0);
            s.setCurrentY(top);
            s.print(" _", false);
        }
        // The wide tolerance counts pale edge pixels too; a cell that covered only the blended
        // bottom row of an underscore would still change the count.
        return pixelsLike(s.finishedImage(), QColor(0, 0, 255), 120);
    };
    for (const float points : {8.0F, 9.0F, 10.0F, 11.0F, 12.0F}) {
        // More than one pixel per line on average must be found first. Without this, two empty
        // pictures would compare as equal.
        ASSERT_GT(marks(points, false), 12) << points << " points";
        EXPECT_EQ(marks(points, true), marks(points, false)) << points << " points";
    }
}

// Each test points Output().DisplayPicture at a surface that is a local variable, so the pointer
// is good for that test only and every test has to set its own.
class RenderedSampleTest : public OutputTest {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
};

// Follows one source line from the store through the layout code to pixels: a keyword, a literal
// on a yellow cell and a comment, each in a colour that can be found again in the image.
TEST_F(RenderedSampleTest, ElementsAreDrawnInTheirColoursOnThePicture)
{
    DisplaySurface picture(QSize(600, 80), 2.0);
    output::Output().DisplayPicture = &picture;
    const QColor blue(0, 0, 255), red(220, 0, 0), green(0, 128, 0), yellow(255, 255, 0);
    // Element numbers start at 1, and the last one is ElementCount itself.
    for (int e = 1; e <= documents::ElementCount; ++e) {
        documents::ElementAttributes& a = attributes(e, Display);
        a.FontName = "DejaVu Sans";
        a.FontSize = 16;
    }
    attributes(documents::KeyWords, Display).ForeColor = documents::Rgb(0, 0, 255);
    attributes(documents::Literals, Display).ForeColor = documents::Rgb(220, 0, 0);
    attributes(documents::Literals, Display).BackColor = documents::Rgb(255, 255, 0);
    attributes(documents::Comments, Display).ForeColor = documents::Rgb(0, 128, 0);
    // Validation may replace a face name, so it runs before the drawing, and the next line makes
    // sure that an installed face is kept.
    output::ValidateAllScreenFonts();
    EXPECT_EQ(attributes(documents::KeyWords, Display).FontName, "DejaVu Sans");

    buildStore(
        store,
        {{0, {{"Print", documents::KeyWords, 0}, {"\"WWW\"", documents::Literals}, {"' MMMM", documents::Comments}}}});
    output::PageArea area;
    area.Right = picture.scaleWidth();
    area.Bottom = picture.scaleHeight();
    int32_t wraps = 0;
    output::DisplaySourceRecord(1, area, wraps);
    const QImage image = picture.finishedImage();

    EXPECT_GT(pixelsLike(image, blue), 20);
    EXPECT_GT(pixelsLike(image, red), 20);
    EXPECT_GT(pixelsLike(image, green), 20);
    // The narrow tolerance counts plain background and leaves out the pixels where red letters
    // blend into the yellow.
    EXPECT_GT(pixelsLike(image, yellow, 10), 200) << "the literal's cell";
    // Colour stands for token here: the first blue, red and green columns must come in the order
    // of the tokens on the line.
    const int b = leftmostLike(image, blue), r = leftmostLike(image, red), g = leftmostLike(image, green);
    EXPECT_LT(b, r);
    EXPECT_LT(r, g);
    EXPECT_EQ(wraps, 0);
}

// Face names from Windows settings that are not installed here end as the face
// the platform substitutes for them, one the picture draws: a Courier request a
// monospaced face, not the alphabetically first face.
TEST_F(RenderedSampleTest, WindowsFaceNamesTakeThePlatformsSubstitute)
{
    DisplaySurface picture(QSize(200, 50));
    output::Output().DisplayPicture = &picture;
    const QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty());
    const std::pair<const char*, bool> cases[] = {{"Courier", true},        {"Courier New", true},
                                                  {"Arial", false},         {"Times New Roman", false},
                                                  {"MS Sans Serif", false}, {"No Such Face Lumbra", false}};
    for (const auto& [requested, monospaced] : cases) {
        documents::ElementAttributes a;
        a.FontName = requested;
        a.FontSize = 10;
        // The validation changes the attributes in place, so a.FontName is afterwards the face
        // that was found and no longer the one requested.
        output::LmbbValidateScreenFont(a);
        EXPECT_TRUE(installed.contains(QString::fromStdString(a.FontName))) << requested << " -> " << a.FontName;
        // Being installed is not enough: the surface must also report the same face once it is
        // set, or text would be measured and drawn in another one.
        picture.setFontName(a.FontName);
        EXPECT_TRUE(output::SameFontFace(a.FontName, picture.fontName())) << requested << " -> " << a.FontName;
        if (monospaced) {
            EXPECT_TRUE(QFontDatabase::isFixedPitch(QString::fromStdString(a.FontName)))
                << requested << " -> " << a.FontName;
        }
    }
}

TEST_F(RenderedSampleTest, SizesTheScreenCannotDrawEndAsSizesItCan)
{
    DisplaySurface picture(QSize(200, 50));
    output::Output().DisplayPicture = &picture;
    // Two sizes lie below the accepted range and one above it. 0.0001 is a size that setFontSize
    // refuses with an exception, so validation has to correct it before SetDisplayAttributes
    // passes it on.
    for (const float size : {0.0001F, 0.5F, 150.0F}) {
        documents::ElementAttributes a;
        a.FontName = "DejaVu Sans";
        a.FontSize = size;
        output::LmbbValidateScreenFont(a);
        EXPECT_GE(a.FontSize, 1.0F) << size;
        EXPECT_LE(a.FontSize, 100.0F) << size;
        EXPECT_NO_THROW(output::SetDisplayAttributes(a, true)) << size;
    }
}

TEST_F(RenderedSampleTest, CutPiecesOfProportionalTextFitAndJoinBack)
{
    DisplaySurface picture(QSize(200, 50));
    output::Output().DisplayPicture = &picture;
    picture.setFontName("DejaVu Serif");
    picture.setFontSize(11);
    // Narrow and wide letters, punctuation, bytes above 0x7F and a long run without blanks: in a
    // proportional face the number of characters says little about the width, so pieces have to be
    // measured.
    const std::string text =
        "Wide and narrow: iiiiWWWW llll MMMM ..,,;; \xE9\xE8\x80 0123456789 " + std::string(30, 'm');
    // Widths are in twips, 35 of them from 50 to 3892. The narrowest are meant to be too small for
    // some single letters.
    for (float width = 50; width < 4000; width += 113) {
        std::vector<std::string> pieces;
        output::SplitOutputToken(text, pieces, width, Display);
        std::string joined;
        for (const std::string& piece : pieces) {
            // A piece wider than the limit is accepted only if it is one character. Every piece
            // must take at least one, or the splitting would never move forward.
            EXPECT_TRUE(picture.textWidth(piece) <= width || piece.size() == 1) << width << " " << piece;
            joined += piece;
        }
        // The cuts must drop and add nothing, not even a blank at the point of a cut.
        EXPECT_EQ(joined, text);
    }
}

} // namespace
} // namespace lumbra::testing
