/*
 * Exercises the Qt platform services and the plain functions around them: printer font choice,
 * printer identity, message boxes, the help viewer, command line parsing and the choice of Qt
 * platform. Most checks run through tables of rows, each row an input with its expected result.
 * Tests that build a service object use the fixture, which makes sure a Qt application exists
 * first; the others call free functions and need none. Checks that depend on the machine's fonts
 * or print queues are guarded by a condition, and environment variables changed by a test are put
 * back at its end.
 */
#include "doubles/qt_application.h"
#include "pdf/font_catalogue.h"
#include "platform/help_commands.h"
#include "platform/printer.h"
#include "platform/qt/display_qt.h"
#include "platform/qt/help_qt.h"
#include "platform/qt/message_qt.h"
#include "platform/qt/printer_qt.h"
#include "platform/qt/services_qt.h"

#include "print/cups_queues.h"
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

using namespace lumbra;
namespace qt = lumbra::platform::qt;

namespace {

const std::string HelpFile = std::string(LUMBRA_DATA_DIR) + "/LMBR.html";

class QtServicesTest : public ::testing::Test {
protected:
    // gtest calls this once, before the first test of the suite, so the application exists before
    // a test body touches fonts or widgets.
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
};

} // namespace

// The form with a font list alone. Matching ignores case and looks at the start of the name: "New
// Courier" has the word in the wrong place and "Couri" is too short, so that row falls back to
// "Arial". Among several matches the list order decides, and with nothing but blank names the
// result is empty.
TEST(DefaultPrinterFontName, CourierFirstElseFirstNonBlank)
{
    struct Row {
        const char* name;
        std::vector<std::string> fonts;
        const char* chosen;
    };
    const Row rows[] = {
        {"NoFonts", {}, ""},
        {"OnlyBlanks", {"", "   "}, ""},
        {"FirstNonBlank", {"  ", "Arial", "Times"}, "Arial"},
        {"CourierAnywhereWins", {"Arial", "Times", "Courier Prime"}, "Courier Prime"},
        {"FirstCourierOfSeveral", {"Arial", "cOuRiEr New", "Courier Prime"}, "cOuRiEr New"},
        {"PrefixOnly", {"Arial", "New Courier", "Couri"}, "Arial"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::DefaultPrinterFontName(row.fonts), row.chosen) << row.name;
}

TEST(DefaultPrinterFontName, ACourierThatPrintsBadlyGivesWayToOneThatPrintsCleanly)
{
    // Stands in for a real print check, so the rows need no installed fonts: a face is bad exactly
    // when its name contains "Broken".
    const auto clean = [](const std::string& face) { return face.find("Broken") == std::string::npos; };
    struct Row {
        const char* name;
        std::vector<std::string> fonts;
        const char* substitute;
        const char* chosen;
    };
    // Together the rows fix an order of preference: a clean Courier, then the substitute if it is
    // both listed and clean, then a Courier that prints badly, then the first non-blank name. In
    // SubstituteMustBeListed, "Mono PS" passes the predicate but is not among the fonts, so
    // "Courier Broken" is kept.
    const Row rows[] = {
        {"LaterCleanCourier", {"Arial", "Courier Broken", "Courier Good"}, "", "Courier Good"},
        {"SubstituteWhenNoCourierIsClean", {"Arial", "Courier Broken", "Mono PS"}, "Mono PS", "Mono PS"},
        {"SubstituteMustBeListed", {"Arial", "Courier Broken"}, "Mono PS", "Courier Broken"},
        {"BrokenSubstituteNotTaken", {"Arial", "Courier Broken", "Mono Broken"}, "Mono Broken", "Courier Broken"},
        {"NoCourierAtAll", {"Arial", "Times"}, "", "Arial"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::DefaultPrinterFontName(row.fonts, clean, row.substitute), row.chosen) << row.name;
}

TEST_F(QtServicesTest, AFaceThatPrintsCleanlyIsToldFromOneThatLeans)
{
    qt::QtPrinterService printer;
    // The face may not be installed, and then there is nothing to judge.
    if (QFontDatabase::families().contains("Liberation Mono")) {
        EXPECT_TRUE(printer.printsCleanly("Liberation Mono"));
    }
    // Debian's Courier Prime files all claim the plain style; the platform then
    // draws the italic file for every request.
    const QStringList styles = QFontDatabase::styles("Courier Prime");
    // Exactly one style means the files are indistinguishable to the font database. Zero styles
    // means the face is absent, and with several the expectation need not hold, so both cases are
    // passed over.
    if (styles.size() == 1) {
        EXPECT_FALSE(printer.printsCleanly("Courier Prime"));
    }
    EXPECT_FALSE(printer.substituteFor("Courier").empty());
}

TEST_F(QtServicesTest, DefaultPrinterIsTheSystemsOrTheBuiltInPdfPrinter)
{
    qt::QtPrinterService printer;
    const platform::PrinterIdentity identity = printer.defaultPrinter();
    EXPECT_FALSE(identity.name.empty());
    EXPECT_FALSE(identity.port.empty());
    // The device entry joins name, driver and port with commas, so a comma inside the name would
    // shift the fields for whoever splits it.
    EXPECT_EQ(identity.name.find(','), std::string::npos);
    // Without a default CUPS queue the built-in printer must be the answer, and its exact entry is
    // known. With a queue the name belongs to the machine, so only the general checks above apply.
    if (print::cupsDefaultQueue().empty()) {
        EXPECT_EQ(identity.name, "Lumbra PDF");
        EXPECT_EQ(platform::deviceEntry(identity), "Lumbra PDF,PDF,FILE:");
    }
}

TEST_F(QtServicesTest, PdfPrinterPrintsTheCataloguesFacesAndPrefersACleanCourier)
{
    qt::QtPrinterService printer;
    const std::vector<std::string> fonts = printer.fontNames(platform::BuiltInPdfPrinterName);
    // Vector equality also compares the order, which matters because the default font choice takes
    // the first match in the list.
    EXPECT_EQ(fonts, pdf::FontCatalogue::shared().families());
    if (std::find(fonts.begin(), fonts.end(), "Courier Prime") == fonts.end())
        GTEST_SKIP() << "fonts-courier-prime is not installed";
    // Courier Prime's files all claim one style, Courier Prime Code's lines are
    // far taller than its size: the face drawn for "Courier" is the default.
    EXPECT_FALSE(printer.printsCleanly("Courier Prime"));
    EXPECT_FALSE(printer.printsCleanly("Courier Prime Code"));
    const std::string substitute = printer.substituteFor("Courier");
    EXPECT_FALSE(substitute.empty());
    // Joins the real parts: the listed faces, the real print check and the real substitute. The
    // result can equal the substitute only if no listed Courier is chosen ahead of it and the
    // substitute itself is listed and clean.
    EXPECT_EQ(platform::DefaultPrinterFontName(
                  fonts, [&](const std::string& face) { return printer.printsCleanly(face); }, substitute),
              substitute);
    // An unknown printer gives an empty list, not the built-in printer's faces.
    EXPECT_TRUE(printer.fontNames("No Such Printer 4711").empty());
}

TEST_F(QtServicesTest, MessageBoxWithoutDisplayAnswersUnattended)
{
    struct Row {
        platform::MessageButtons buttons;
        int defaultButton;
        platform::MessageAnswer answer;
    };
    using B = platform::MessageButtons;
    using A = platform::MessageAnswer;
    // Default buttons count from 1, so 2 in OkCancel is Cancel. RetryCancel answers Cancel even
    // when Retry is the default: with nobody there, a caller that repeats on Retry would go round
    // without end.
    const Row rows[] = {
        {B::Ok, 1, A::Ok},
        {B::OkCancel, 2, A::Cancel},
        {B::YesNo, 1, A::Yes},
        {B::YesNo, 2, A::No},
        {B::YesNoCancel, 3, A::Cancel},
        {B::RetryCancel, 1, A::Cancel},
        {B::RetryCancel, 2, A::Cancel},
    };
    qt::QtMessageService service;
    for (const Row& row : rows) {
        platform::MessageRequest request;
        request.text = "First line\r\nSecond line";
        request.buttons = row.buttons;
        request.defaultButton = row.defaultButton;
        ::testing::internal::CaptureStderr();
        const platform::MessageAnswer answer = service.show(request);
        // Ends the capture begun just before the call. It has to happen in every pass, since gtest
        // allows only one stderr capture at a time.
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, row.answer) << "buttons " << int(row.buttons) << " default " << row.defaultButton;
        // The CR LF inside the text comes out as a single LF, and one newline is added at the end,
        // which the request text does not have.
        EXPECT_EQ(written, "First line\nSecond line\n");
    }
}

TEST_F(QtServicesTest, HelpViewerOpensAtContextAnchors)
{
    qt::QtHelpService help;
    help.winHelp(HelpFile, platform::HelpCommand::Context, platform::HelpContext::PageLayout);
    // Fatal on failure, because the following lines dereference the window.
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(help.shownAnchor(), "context-300");

    // Every context number the windows use is a topic of the contents list.
    auto* contents = help.window()->findChild<QListWidget*>("lstContents");
    ASSERT_NE(contents, nullptr);
    // Each contents entry carries its anchor in the user role, apart from the visible title;
    // collecting them lets the contexts be looked up whatever their order.
    QStringList anchors;
    for (int row = 0; row < contents->count(); ++row)
        anchors << contents->item(row)->data(Qt::UserRole).toString();
    using namespace platform::HelpContext;
    for (const uint32_t context : {MainWindow, Open, Project, Format, View, PageLayout, PrintSetup, Print, SelectProc,
                                   Fonts, Colors, Dialect, FileExt, Debug, CommandLine})
        EXPECT_TRUE(anchors.contains(QString("context-%1").arg(context))) << context;
    EXPECT_TRUE(anchors.contains("help-on-help"));
    // The search label's "&" marks its access key (to the search field), it is not shown.
    const auto* label = help.window()->findChild<QLabel*>("lblSearch");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), help.window()->findChild<QWidget*>("txtSearch"));

    help.winHelp(HelpFile, platform::HelpCommand::HelpOnHelp, 0);
    EXPECT_EQ(help.shownAnchor(), "help-on-help");
    // Contents clears the anchor left by the previous command, so the empty string here shows that
    // the viewer has gone back to the start.
    help.winHelp(HelpFile, platform::HelpCommand::Contents, 0);
    EXPECT_EQ(help.shownAnchor(), "");

    help.winHelp(HelpFile, platform::HelpCommand::Quit, 0);
    // No event loop runs in the test, so a deferred deletion would stay pending. Delivering those
    // events by hand destroys the window before the next check asks for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(help.window(), nullptr);
}

TEST_F(QtServicesTest, HelpViewerIgnoresAMissingFile)
{
    // A fresh service, so a null window means none was opened, not that an earlier one was closed.
    qt::QtHelpService help;
    help.winHelp("/nonexistent/LMBR.html", platform::HelpCommand::Contents, 0);
    EXPECT_EQ(help.window(), nullptr);
}

TEST(ProgramInfo, NameDirectoryAndCommandLine)
{
    char program[] = "/opt/lumbra/bin/lmbr";
    char first[] = "/X";
    char second[] = "MY MAIN.BAS";
    char third[] = "--pdf=out/../pdf";
    // Laid out as main receives it: writable strings and a closing null pointer that the count of
    // 4 leaves out.
    char* argv[] = {program, first, second, third, nullptr};
    const platform::ProgramInfo info = qt::programInfo(4, argv);
    // The running test executable is what /proc/self/exe names.
    EXPECT_EQ(info.name, "TEST_PLATFORM");
    // Fatal on failure, since back() on an empty string is undefined.
    ASSERT_FALSE(info.directory.empty());
    EXPECT_EQ(info.directory.back(), '/');
    // Each word stays whole, blanks included.
    EXPECT_EQ(info.arguments, (std::vector<std::string>{"/X", "MY MAIN.BAS", "--pdf=out/../pdf"}));
    // The relative folder is resolved against the current directory and "out/.." cancels out,
    // leaving "pdf" directly below it. The option still appears among the arguments.
    EXPECT_EQ(info.pdfFolder, (std::filesystem::current_path() / "pdf").string());
    EXPECT_FALSE(info.openFiles);
}

TEST(ProgramInfo, OpenOptionAsAWordOfItsOwn)
{
    // Only the exact word counts; a longer word or one with a value attached does not switch the
    // option on.
    const std::pair<const char*, bool> rows[] = {{"--open", true}, {"--opener", false}, {"--open=A.BAS", false}};
    for (const auto& [word, expected] : rows) {
        char program[] = "lmbr";
        std::string copy = word;
        char* argv[] = {program, copy.data(), nullptr};
        EXPECT_EQ(qt::programInfo(2, argv).openFiles, expected) << word;
    }
}

TEST(ProgramInfo, CodePageOption)
{
    // Zero means no code page was asked for, -1 that one was asked for but cannot be used.
    // "--codepage" without "=" counts as not asked for, while "--codepage=" does count and fails.
    // "93x" is rejected whole instead of being read as 93, and zero and negative numbers are
    // refused.
    const std::pair<const char*, int> rows[] = {
        {"--codepage=932", 932}, {"--codepage=1252", 1252}, {"--codepage=", -1},  {"--codepage=93x", -1},
        {"--codepage=-5", -1},   {"--codepage", 0},         {"--codepage=0", -1}, {"MAIN.BAS", 0},
    };
    for (const auto& [word, expected] : rows) {
        char program[] = "lmbr";
        std::string copy = word;
        char* argv[] = {program, copy.data(), nullptr};
        const platform::ProgramInfo info = qt::programInfo(2, argv);
        EXPECT_EQ(info.codePage, expected) << word;
        EXPECT_EQ(info.arguments, std::vector<std::string>{word}) << "the word stays on the command line";
    }
}

TEST(StartPlatform, AnInteractiveRunNeedsAScreenSomeoneCanSee)
{
    using qt::StartPlatform;
    struct Row {
        const char* name;
        const char* platform; // QT_QPA_PLATFORM, empty when unset
        const char* display;  // DISPLAY, empty when unset
        bool namesFiles;
        bool closeWhenShown;
        StartPlatform expected;
    };
    // What counts is whether someone must answer a dialog. Naming files or closing by itself
    // removes that need, so "offscreen" is then accepted, while the same platform without either
    // is refused. With no platform and no display, naming files turns the refusal into Offscreen.
    const Row rows[] = {
        {"DisplayInteractive", "", ":0", false, false, StartPlatform::AsChosen},
        {"DisplayPrinting", "xcb", ":0", true, false, StartPlatform::AsChosen},
        {"NoDisplayPrintingDrawsOffscreen", "", "", true, false, StartPlatform::Offscreen},
        {"NoDisplayInteractiveRefused", "", "", false, false, StartPlatform::Refuse},
        {"XcbWithoutDisplayRefused", "xcb", "", false, false, StartPlatform::Refuse},
        // Nobody can answer the Open dialog on these: the program would wait for ever.
        {"OffscreenInteractiveRefused", "offscreen", ":0", false, false, StartPlatform::Refuse},
        {"MinimalInteractiveRefused", "minimal", "", false, false, StartPlatform::Refuse},
        {"OffscreenPrinting", "offscreen", "", true, false, StartPlatform::AsChosen},
        {"OffscreenSmokeRunClosesItself", "offscreen", "", false, true, StartPlatform::AsChosen},
        {"OtherPlatformAsChosen", "vnc", "", false, false, StartPlatform::AsChosen},
    };
    // Copies the value, because the pointer from getenv may no longer be valid once the variable
    // is changed.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::optional<std::string>() : std::optional<std::string>(value);
    };
    // An empty value unsets the variable, so a row's "" means a display that is absent, not one
    // set to nothing.
    const auto put = [](const char* name, const std::optional<std::string>& value) {
        if (value && !value->empty())
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    };
    // The three variables are saved before the first change. WAYLAND_DISPLAY is then cleared for
    // all rows, so a developer's Wayland session cannot pass for a screen in the rows without a
    // display.
    const auto display = keep("DISPLAY");
    const auto wayland = keep("WAYLAND_DISPLAY");
    const auto close = keep("LUMBRA_CLOSE_WHEN_SHOWN");
    ::unsetenv("WAYLAND_DISPLAY");
    for (const Row& row : rows) {
        put("DISPLAY", std::string(row.display));
        put("LUMBRA_CLOSE_WHEN_SHOWN", row.closeWhenShown ? std::optional<std::string>("1") : std::nullopt);
        // The platform name is passed as an argument, while the display and the close switch reach
        // the function through the environment set just above.
        EXPECT_EQ(qt::startPlatform(row.platform, row.namesFiles), row.expected) << row.name;
    }
    // The loop uses only non-fatal checks, so a failing row still gets here and later tests in the
    // process find their environment restored.
    put("DISPLAY", display);
    put("WAYLAND_DISPLAY", wayland);
    put("LUMBRA_CLOSE_WHEN_SHOWN", close);
}
