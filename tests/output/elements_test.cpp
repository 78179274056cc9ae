// Token classes, the attribute caches and the font measurements.
#include "output_fixture.h"

#include "output/output_class.h"

namespace lumbra::testing {
namespace {

using documents::Display;
using documents::Print;
using output::Output;

// Tokens are numbered from 1, so the rows fill indices 1 to 14 behind an empty token 0, and row i
// is checked against class i + 1.
TEST(DetermineOutputClass, FirstMatchingRuleDecides)
{
    namespace C = engine::TokenClass;
    namespace D = engine::TokenDetail;
    struct Row {
        const char* name;
        int16_t cls;
        int32_t detail;
        bool keyword;
        OutputElement expected;
    };
    // The keyword flag is looked at before the class: the second row is an identifier with the
    // flag set and still becomes a keyword. Within Special the detail decides, so label
    // definitions and references go with identifiers, while comments and blank records go with
    // comments. Invalid and unclassified tokens also end as comments.
    const Row rows[] = {
        {"keyword", C::Unclassified, 0, true, documents::KeyWords},
        {"keyword wins over identifier class", C::Identifier, D::Name, true, documents::KeyWords},
        {"operator", C::Operator, D::Punctuation, false, documents::KeyWords},
        {"statement separator", C::Separator, D::StatementSeparator, false, documents::KeyWords},
        {"label colon", C::Separator, D::LabelColon, false, documents::KeyWords},
        {"identifier", C::Identifier, D::Name, false, documents::Identifiers},
        {"string literal", C::Literal, D::String, false, documents::Literals},
        {"date literal", C::Literal, D::Date, false, documents::Literals},
        {"label definition", C::Special, D::LabelDefinition, false, documents::Identifiers},
        {"label reference", C::Special, D::LabelReference, false, documents::Identifiers},
        {"comment", C::Special, D::Comment, false, documents::Comments},
        {"blank record", C::Special, D::BlankRecord, false, documents::Comments},
        {"invalid record", C::Invalid, 0, false, documents::Comments},
        {"unclassified", C::Unclassified, 0, false, documents::Comments},
    };
    std::vector<engine::Token> tokens(1);
    for (const Row& row : rows) {
        engine::Token t;
        t.Class = row.cls;
        t.Detail = row.detail;
        t.IsKeyWord = row.keyword;
        tokens.push_back(t);
    }
    output::OutputClassArray classes;
    output::DetermineOutputClass(tokens, classes, 1, static_cast<int32_t>(tokens.size() - 1));
    ASSERT_EQ(classes.size(), tokens.size());
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(classes[i + 1], rows[i].expected) << rows[i].name;
}

TEST(DetermineOutputClass, RangeOutsideTheTokensFails)
{
    // Three tokens have the indices 0 to 2, so a last index of 3 is the first one out of range.
    std::vector<engine::Token> tokens(3);
    output::OutputClassArray classes;
    EXPECT_THROW(output::DetermineOutputClass(tokens, classes, 1, 3), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusInvalidArgument);
    // The status variables are global and outlive the exception. This test has no fixture, so it
    // clears them itself to keep the error out of the tests that follow.
    support::Status = support::Reason = 0;
}

using AttributeCacheTest = OutputTest;

TEST_F(AttributeCacheTest, SameElementTwiceChangesNothingTheSecondTime)
{
    documents::ElementAttributes kw = attributes(documents::KeyWords, Display);
    kw.FontBold = true;
    output::SetDisplayAttributes(kw, false);
    const int afterFirst = display.propertySets;
    EXPECT_GT(afterFirst, 0);
    output::SetDisplayAttributes(kw, false);
    EXPECT_EQ(display.propertySets, afterFirst);

    // Only the one differing property is set for the next element.
    documents::ElementAttributes other = kw;
    // The two elements agree in everything but the colour, so the cache has one property to send;
    // the green part 128 is 80 in the recorded hexadecimal form.
    other.ForeColor = documents::Rgb(0, 128, 0);
    output::SetDisplayAttributes(other, false);
    EXPECT_EQ(display.propertySets, afterFirst + 1);
    EXPECT_EQ(display.script.back(), "color #008000");
}

TEST_F(AttributeCacheTest, RefreshSeesChangesMadeBehindTheCache)
{
    const documents::ElementAttributes a = attributes(documents::Comments, Display);
    output::SetDisplayAttributes(a, false);
    display.setFontItalic(true); // someone else changes the picture
    // The element asks for no italic and the cache has italic off as well, so without refresh no
    // call is made and the change stays.
    output::SetDisplayAttributes(a, false);
    EXPECT_TRUE(display.fontItalic()) << "without refresh the cache still believes italic is off";
    // With refresh the cache is first reloaded from the picture, sees italic on and switches it
    // off.
    output::SetDisplayAttributes(a, true);
    EXPECT_FALSE(display.fontItalic());
}

TEST_F(AttributeCacheTest, BlankFaceKeepsTheScreenFaceButIsAppliedOnThePrinter)
{
    // Both surfaces start with a real face, so keeping it and replacing it by blanks give
    // different results.
    display.setFontName("Arial");
    printer.setFontName("Arial");
    display.script.clear();
    printer.script.clear();
    documents::ElementAttributes a = attributes(documents::Identifiers, Display);
    a.FontName = "   ";
    output::SetDisplayAttributes(a, true);
    EXPECT_EQ(display.fontName(), "Arial");
    EXPECT_TRUE(display.linesOf("fontname").empty());

    output::SetPrinterAttributes(a);
    EXPECT_EQ(printer.linesOf("fontname"), std::vector<std::string>{"fontname \"   \""});
}

TEST_F(AttributeCacheTest, TinyCachedSizeIsRaisedBeforeTheFaceIsSet)
{
    display.setFontSize(4);
    display.setFontName("Arial");
    display.script.clear();
    documents::ElementAttributes a = attributes(documents::Identifiers, Display); // Courier 12
    output::SetDisplayAttributes(a, true);
    // The size appears twice: once to leave the tiny size before the face changes, and again after
    // the face is set. The recorded calls must come in exactly this order.
    const std::vector<std::string> expected{"fontsize 12", "fontname \"Courier\"", "fontsize 12"};
    std::vector<std::string> fontCalls;
    for (const std::string& line : display.script)
        if (line.rfind("font", 0) == 0)
            fontCalls.push_back(line);
    EXPECT_EQ(fontCalls, expected);
}

TEST_F(AttributeCacheTest, PrinterCacheReloadsOnceAfterTheRefreshFlag)
{
    const documents::ElementAttributes a = attributes(documents::Literals, Print);
    output::SetPrinterAttributes(a);
    EXPECT_FALSE(Output().RefreshPrinterCache);
    printer.setFontBold(true); // a heading changed the printer's font state
    // The flag works once: the next call reloads the printer's state, finds bold on, clears it and
    // resets the flag, so later calls use the cache again.
    Output().RefreshPrinterCache = true;
    output::SetPrinterAttributes(a);
    EXPECT_FALSE(printer.fontBold());
    EXPECT_FALSE(Output().RefreshPrinterCache);
}

TEST_F(AttributeCacheTest, PrinterErrorAbortsAndLeavesTheRestUnapplied)
{
    documents::ElementAttributes a = attributes(documents::KeyWords, Print);
    a.FontBold = true;
    printer.beforeCall = [](const char* op) {
        if (std::string(op) == "setFontName")
            throw support::PlatformError(support::PlatformErrorNumber::Printer, "printer gone");
    };
    // Ten points is not tiny, so no size call comes ahead of the face. Size and bold would both
    // follow it, which is why both must still be unchanged after the error.
    printer.setFontSize(10);
    printer.script.clear();
    a.FontName = "Arial";
    EXPECT_NO_THROW(output::SetPrinterAttributes(a));
    EXPECT_EQ(support::Status, support::StatusAborted);
    EXPECT_FALSE(printer.fontBold());
    EXPECT_EQ(printer.fontSize(), 10);
}

using FontMetricsTest = OutputTest;

TEST_F(FontMetricsTest, SpacingUnitIsTheSourceCharWidthsOverFive)
{
    // "X" widths 120, 120, 120 and 140 twips: (500) \ 5 = 100.
    attributes(documents::Literals, Display).FontSize = 14;
    attributes(documents::PageHeads, Display).FontSize = 24; // not a source element: ignored
    output::GetScreenFontMetrics();
    const output::OutputShared& out = Output();
    EXPECT_EQ(out.WhiteSpaceSize[Display], 100);
    EXPECT_EQ(out.IndentSize[Display], 100);
    EXPECT_EQ(out.ConnectorSize[Display], 100);
    // 14 points at 20 twips a point give 280. Page heads would give 480, but they are no source
    // element; their own LineHeight is measured all the same.
    EXPECT_EQ(out.MaxFontHeight[Display], 280);
    EXPECT_EQ(attributes(documents::Literals, Display).CharWidth, 140);
    EXPECT_EQ(attributes(documents::Literals, Display).SpaceWidth, 140);
    EXPECT_EQ(attributes(documents::PageHeads, Display).LineHeight, 480);
    EXPECT_EQ(out.ContinueSize[Display], 240); // " _" in the 12-point KeyWords face
    EXPECT_EQ(out.TwipsPerPixelY[Display], 15);
}

TEST_F(FontMetricsTest, PrinterErrorEndsTheMeasurement)
{
    int heights = 0;
    printer.beforeCall = [&](const char* op) {
        // The short circuit lets heights count textHeight calls alone. The second one throws, so
        // Comments has its 240 twips, Identifiers keeps 0, and the spacing unit, worked out from
        // the widths of several elements, is not reached.
        if (std::string(op) == "textHeight" && ++heights == 2)
            throw support::PlatformError(support::PlatformErrorNumber::Printer, "out of paper");
    };
    output::GetPrinterFontMetrics();
    EXPECT_EQ(support::Status, support::StatusAborted);
    EXPECT_EQ(heights, 2);
    EXPECT_EQ(attributes(documents::Comments, Print).LineHeight, 240);
    EXPECT_EQ(attributes(documents::Identifiers, Print).LineHeight, 0);
    EXPECT_EQ(Output().WhiteSpaceSize[Print], 0);
}

TEST(SameFontFace, ComparesLikeThePlatformNamesFaces)
{
    struct Row {
        const char* requested;
        const char* actual;
        bool same;
    };
    // Case, outer blanks and a closing part in brackets make no difference. A longer name is
    // another face, so Courier does not match Courier Prime, and a bracket that is not closed does
    // not stop equal names from matching.
    const Row rows[] = {
        {"Courier New", "courier new", true}, {"Nimbus Mono PS", "Nimbus Mono PS [urw]", true},
        {" Courier ", "Courier", true},       {"Courier", "Courier Prime", false},
        {"Arial", "Liberation Sans", false},  {"Mono [x", "Mono [x", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(output::SameFontFace(row.requested, row.actual), row.same) << row.requested << " / " << row.actual;
}

} // namespace
} // namespace lumbra::testing
