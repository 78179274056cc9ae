// Screen and printer font validation, and the dialog samples.
#include "output_fixture.h"

#include "documents/app_state.h"
#include "doubles/message_sink.h"
#include "doubles/profile_double.h"
#include "output/font_validation.h"
#include "support/inifile.h"

namespace lumbra::testing {
namespace {

using documents::Display;
using documents::Print;
using output::Output;

class ScreenFontTest : public OutputTest {};

TEST_F(ScreenFontTest, SubstitutedFaceFallsBackToTheScreensFirstFace)
{
    // The wanted face is not in this list. The picture takes the name without complaint and uses
    // the first entry, which validation then stores in the attributes; the size is left alone.
    display.fontList = {"DejaVu Sans", "Courier"};
    documents::ElementAttributes a = attributes(documents::Comments, Display);
    a.FontName = "MS Sans Serif"; // the picture quietly uses its first face instead
    output::LmbbValidateScreenFont(a);
    EXPECT_EQ(a.FontName, "DejaVu Sans");
    EXPECT_EQ(a.FontSize, 12);
}

// Windows face names that are not installed take the face the platform substitutes for them
// (fontconfig: Courier a monospaced face, Arial a metric-compatible sans) before any fall-back.
TEST_F(ScreenFontTest, AFaceThePlatformSubstitutesIsTakenBeforeTheFallBack)
{
    // C059 stands first and is therefore the fall-back, so a result of C059 means that no
    // substitute was found, as for No Such Face. An installed face such as Liberation Sans is
    // kept.
    display.fontList = {"C059", "Liberation Mono", "Liberation Sans", "Nimbus Mono PS"};
    display.substitutes = {
        {"Courier", "Nimbus Mono PS"}, {"Courier New", "Liberation Mono"}, {"Arial", "Liberation Sans"}};
    const std::pair<const char*, const char*> cases[] = {{"Courier", "Nimbus Mono PS"},
                                                         {"Courier New", "Liberation Mono"},
                                                         {"Arial", "Liberation Sans"},
                                                         {"Liberation Sans", "Liberation Sans"},
                                                         {"No Such Face", "C059"}};
    for (const auto& [requested, taken] : cases) {
        documents::ElementAttributes a = attributes(documents::KeyWords, Display);
        a.FontName = requested;
        output::LmbbValidateScreenFont(a);
        EXPECT_EQ(a.FontName, taken) << requested;
    }
}

TEST_F(ScreenFontTest, RefusedFaceFallsBackToo)
{
    display.fontList = {"Arial", "Courier"};
    display.unknownFace = RecordingSurface::UnknownFace::Refuse;
    documents::ElementAttributes a = attributes(documents::Comments, Display);
    a.FontName = "Fixedsys";
    output::LmbbValidateScreenFont(a);
    EXPECT_EQ(a.FontName, "Arial");
}

TEST_F(ScreenFontTest, SizeAbove100OrNotTakenBecomesThePicturesSize)
{
    documents::ElementAttributes a = attributes(documents::Identifiers, Display);
    // The limit is 100 points: 150 is over it, so the picture's current size of 10 replaces it.
    display.setFontSize(10);
    a.FontSize = 150;
    output::LmbbValidateScreenFont(a);
    EXPECT_EQ(a.FontSize, 10);

    // 11 is within the limit, but the picture rounds it to 3 x 4 = 12, and the size it reports
    // back is the one kept.
    display.sizeStep = 4; // a picture that only takes multiples of 4 points
    a.FontSize = 11;
    output::LmbbValidateScreenFont(a);
    EXPECT_EQ(a.FontSize, 12);
}

TEST_F(ScreenFontTest, FlagThePictureCannotShowIsCleared)
{
    // Flags are checked one by one: bold does not stick and is cleared, while underline, which the
    // picture can show, stays.
    display.boldAvailable = false;
    documents::ElementAttributes a = attributes(documents::KeyWords, Display);
    a.FontBold = true;
    a.FontUnderline = true;
    output::LmbbValidateScreenFont(a);
    EXPECT_FALSE(a.FontBold);
    EXPECT_TRUE(a.FontUnderline);
}

TEST_F(ScreenFontTest, EndsEvenWhenEveryFallbackIsRefused)
{
    // A picture that reports every face under another name than it was set with.
    struct Renaming : RecordingSurface {
        // A face set as Courier reads back as Courier Regular, which is a different name to the
        // comparison, so neither the wanted face nor a fall-back matches.
        std::string fontName() const override { return RecordingSurface::fontName() + " Regular"; }
    } renaming;
    Output().DisplayPicture = &renaming;
    documents::ElementAttributes a = attributes(documents::Comments, Display);
    output::LmbbValidateScreenFont(a);
    // The name read back is accepted in the end instead of being tried for ever.
    EXPECT_EQ(a.FontName, "Courier Regular");
}

class PrinterFontTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        // Without an available printer the validation returns at once, so these tests need one;
        // the name below also appears in Header and must agree with it.
        documents::Settings().PrinterAvailable = true;
        documents::Settings().PrinterName = "Laser 1";
    }
    MessageSink sink;
};

const std::string Header = "\r\n\r\nThe selected printer (Windows default printer) -- Laser 1 -- does not support ";

TEST_F(PrinterFontTest, UnsetSizeBecomes12AndBlankFaceCourier)
{
    documents::ElementAttributes a = attributes(documents::Literals, Print);
    // A blank face and a size of 0 mean not set. They get their defaults without a note, even with
    // messages switched on.
    a.FontName = "";
    a.FontSize = 0;
    output::LmbbValidatePrinterFont(a, true);
    EXPECT_EQ(a.FontName, "Courier");
    EXPECT_EQ(a.FontSize, 12);
    EXPECT_TRUE(Output().PrinterFontsValid);
    // Validation tries fonts on the printer itself, behind the attribute cache, so the flag makes
    // the next SetPrinterAttributes reload it.
    EXPECT_TRUE(Output().RefreshPrinterCache);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(PrinterFontTest, BlankFaceTakesThePrintersCourierFaceWhenOneWasFound)
{
    // This printer has no plain Courier and refuses unknown names, so the usual default would be
    // rejected; the face found earlier has to be used.
    printer.fontList = {"Arial", "Courier Prime"};
    printer.unknownFace = RecordingSurface::UnknownFace::Refuse;
    documents::App().DefaultPrinterFontName = "Courier Prime";
    documents::ElementAttributes a = attributes(documents::Literals, Print);
    a.FontName = " ";
    output::LmbbValidatePrinterFont(a, true);
    // Application state is global; left set, the name would reach later tests.
    documents::App().DefaultPrinterFontName.clear();
    EXPECT_EQ(a.FontName, "Courier Prime");
    EXPECT_TRUE(Output().PrinterFontsValid);
}

TEST_F(PrinterFontTest, SizeAbove100IsCutTo100WithAMessage)
{
    documents::ElementAttributes a = attributes(documents::Literals, Print);
    a.FontSize = 150;
    output::LmbbValidatePrinterFont(a, false);
    EXPECT_EQ(a.FontSize, 100);
    ASSERT_EQ(sink.shown.size(), 1U);
    EXPECT_EQ(sink.shown[0].text, "Font-size specified as 150. Maximum allowed is 100 which is what will be used.");
}

TEST_F(PrinterFontTest, SizeThePrinterRefusesIsReplacedSoMeasuringCanUseIt)
{
    printer.minFontSize = 1;
    // Neither size is 0, so the default of 12 for unset sizes does not apply: the printer refuses
    // them, and a usable size must come back, since measuring sets the stored size on the printer
    // later.
    for (const float size : {-3.0F, 0.0001F}) {
        sink.shown.clear();
        documents::ElementAttributes a = attributes(documents::Identifiers, Print);
        a.FontSize = size;
        output::LmbbValidatePrinterFont(a, true);
        EXPECT_GT(a.FontSize, 0) << size;
        EXPECT_NO_THROW(output::SetPrinterAttributes(a)) << size;
        ASSERT_EQ(sink.shown.size(), 1U) << size;
        EXPECT_NE(sink.shown[0].text.find(" will be used. "), std::string::npos) << sink.shown[0].text;
    }
}

TEST_F(PrinterFontTest, SizeThePrinterRoundsIsTakenAndNotedWhenAsked)
{
    printer.sizeStep = 5;
    documents::ElementAttributes a = attributes(documents::Identifiers, Print);
    a.FontSize = 12;
    output::LmbbValidatePrinterFont(a, false);
    EXPECT_EQ(a.FontSize, 10);
    EXPECT_TRUE(sink.shown.empty()) << "notes are only shown when messages are wanted";

    // The first call stored 10, so 12 is asked for again; otherwise there would be no difference
    // to report.
    a.FontSize = 12;
    output::LmbbValidatePrinterFont(a, true);
    ASSERT_EQ(sink.shown.size(), 1U);
    EXPECT_EQ(sink.shown[0].text, Header + "Courier 12. Courier 10 will be used. ");
}

TEST_F(PrinterFontTest, BoldThePrinterLacksIsClearedWithItsNote)
{
    // A missing style does not stop printing: the flag is cleared and noted, but the fonts stay
    // valid. Italic is available and is not mentioned.
    printer.boldAvailable = false;
    documents::ElementAttributes a = attributes(documents::KeyWords, Print);
    a.FontBold = true;
    a.FontItalic = true;
    output::LmbbValidatePrinterFont(a, true);
    EXPECT_FALSE(a.FontBold);
    EXPECT_TRUE(a.FontItalic);
    EXPECT_TRUE(Output().PrinterFontsValid);
    ASSERT_EQ(sink.shown.size(), 1U);
    EXPECT_EQ(sink.shown[0].text, Header + "Courier Bold.  Bold is ignored.");
}

TEST_F(PrinterFontTest, UnknownFaceTakesThePrintersSubstitute)
{
    printer.unknownFace = RecordingSurface::UnknownFace::Substitute;
    documents::ElementAttributes a = attributes(documents::Comments, Print);
    a.FontName = "Courier New"; // not installed; the printer draws its first face instead
    output::LmbbValidatePrinterFont(a, false);
    // A face the printer replaces counts as success; compare the next test, where it refuses and
    // printing is disabled.
    EXPECT_EQ(support::Status, 0);
    EXPECT_TRUE(Output().PrinterFontsValid);
    EXPECT_EQ(a.FontName, "Courier");
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(PrinterFontTest, UnknownFaceWithoutSubstituteDisablesPrinting)
{
    for (const auto mode : {RecordingSurface::UnknownFace::Refuse}) {
        printer.unknownFace = mode;
        sink.shown.clear();
        support::Status = 0;
        documents::ElementAttributes a = attributes(documents::Comments, Print);
        a.FontName = "Wingdings";
        output::LmbbValidatePrinterFont(a, false);
        EXPECT_EQ(support::Status, support::StatusInvalidData);
        EXPECT_FALSE(Output().PrinterFontsValid);
        ASSERT_EQ(sink.shown.size(), 1U) << "this note is shown even without messages";
        EXPECT_EQ(sink.shown[0].text,
                  Header + "Wingdings\r\n\r\nLumbra's Printing functions are disabled.\r\n\r\n"
                           "In order to print either select different fonts using Option/Fonts or choose a different "
                           "printer with File/Print Setup or install the desired font(s).");
    }
}

TEST_F(PrinterFontTest, FaceThatPrintsNothingDisablesPrinting)
{
    printer.fontList = {"Courier"};
    RecordingSurface& p = printer;
    // The face can be set here, but measuring text in it fails. Such a face is treated like a
    // missing one, and as Courier is the sole entry there is nothing to use instead.
    p.beforeCall = [&p](const char* op) {
        if (std::string(op) == "textWidth" && p.fontName() == "Courier")
            throw support::ApplicationError{};
    };
    documents::ElementAttributes a = attributes(documents::Comments, Print);
    output::LmbbValidatePrinterFont(a, false);
    EXPECT_EQ(support::Status, support::StatusInvalidData);
    EXPECT_FALSE(Output().PrinterFontsValid);
}

TEST_F(PrinterFontTest, PrinterErrorAbortsQuietly)
{
    printer.beforeCall = [](const char* op) {
        // A printer error says nothing about the face, so the result is aborted rather than
        // invalid data, and no note appears although messages are on. Printing stays off either
        // way.
        if (std::string(op) == "setFontName")
            throw support::PlatformError(support::PlatformErrorNumber::Printer, "offline");
    };
    documents::ElementAttributes a = attributes(documents::Comments, Print);
    output::LmbbValidatePrinterFont(a, true);
    EXPECT_EQ(support::Status, support::StatusAborted);
    EXPECT_FALSE(Output().PrinterFontsValid);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(PrinterFontTest, NoPrinterNoValidation)
{
    // The size of 0 stays unset and the printer gets no call at all, so not even the defaults are
    // filled in.
    documents::Settings().PrinterAvailable = false;
    documents::ElementAttributes a = attributes(documents::Comments, Print);
    a.FontSize = 0;
    output::LmbbValidatePrinterFont(a, true);
    EXPECT_EQ(a.FontSize, 0);
    EXPECT_FALSE(Output().PrinterFontsValid);
    EXPECT_TRUE(printer.script.empty());
}

TEST_F(PrinterFontTest, AllFontsStopAtTheFirstRejectedFaceAndKeepPrintingOff)
{
    ProfileDouble profile;
    support::IfbReset();
    support::IfbInit();
    std::vector<bool> printCommand;
    Output().SetPrintCommandEnabled = [&](bool on) { printCommand.push_back(on); };
    printer.unknownFace = RecordingSurface::UnknownFace::Refuse; // no substitute
    attributes(documents::Identifiers, Print).FontName = "Wingdings";
    // Literals comes after Identifiers in the element order. Its unset size serves as a marker: 0
    // means validation did not get that far, 12 means it did.
    attributes(documents::Literals, Print).FontSize = 0;
    output::ValidateAllPrinterFonts(false);
    EXPECT_EQ(support::Status, support::StatusInvalidData);
    EXPECT_EQ(printCommand, std::vector<bool>{false});
    EXPECT_EQ(attributes(documents::Literals, Print).FontSize, 0) << "elements after the rejected one are skipped";
    EXPECT_EQ(profile.writes, 0);

    attributes(documents::Identifiers, Print).FontName = "Arial";
    printCommand.clear();
    output::ValidateAllPrinterFonts(false);
    EXPECT_EQ(support::Status, 0);
    // The command is switched off first and on again once the fonts have passed. The first run
    // stopped in between, which is why it recorded a single false. Status is back to 0 without a
    // reset here, so the call clears what the first run left.
    EXPECT_EQ(printCommand, (std::vector<bool>{false, true}));
    EXPECT_EQ(attributes(documents::Literals, Print).FontSize, 12);
    EXPECT_GT(profile.writes, 0) << "the validated attributes are stored";
    // Four source elements at 120 twips: 480 / 5 = 96.
    EXPECT_EQ(Output().WhiteSpaceSize[Print], 96) << "and measured";
}

using SampleTest = OutputTest;

TEST_F(SampleTest, TwelveBoxesShowTheirElementInItsAttributes)
{
    std::array<RecordingSurface, 12> boxes;
    output::SampleBoxes dialog{};
    for (size_t i = 0; i < boxes.size(); ++i)
        dialog[i] = &boxes[i];
    // The samples are painted from the table handed in, so the colours set here do not touch the
    // settings themselves.
    documents::ElementTable copy = documents::Settings().Elements;
    copy[documents::Literals].Attributes[Print].BackColor = documents::Rgb(255, 255, 0);
    copy[documents::Literals].Attributes[Print].ForeColor = documents::Rgb(255, 0, 0);
    boxes[9].beforeCall = [](const char* op) { // a refused property does not stop the painting
        if (std::string(op) == "setFontItalic")
            throw support::PlatformError(support::PlatformErrorNumber::InvalidPropertyValue, "no");
    };
    // Box 9 is the print sample of Literals. Its italic setting is refused, yet text, background
    // and text colour all arrive.
    output::LmbbDisplayLMBRColorLMBRFontSample(copy, dialog);
    EXPECT_EQ(boxes[0].linesOf("text"), std::vector<std::string>{"text 0 0 \"Display Comments\""});
    EXPECT_EQ(boxes[4].linesOf("text"), std::vector<std::string>{"text 0 0 \" \""});
    EXPECT_EQ(boxes[10].linesOf("text"), std::vector<std::string>{"text 0 0 \"Print Page Heads\""});
    EXPECT_EQ(boxes[9].linesOf("text"), std::vector<std::string>{"text 0 0 \"Print Literals\""});
    EXPECT_EQ(boxes[9].linesOf("box"), std::vector<std::string>{"box 0 0 12240 15840 #FFFF00"});
    EXPECT_EQ(boxes[9].foreColor(), documents::Rgb(255, 0, 0));
}

} // namespace
} // namespace lumbra::testing
