// File / Print Setup and File / Print in the main window: the chosen printer
// replaces the printer surface the program measures and prints on, and is kept
// in LMBR.INI; the print dialog's choice is what gets printed.
#include "documents/startup_fixture.h"
#include "doubles/file_dialog_double.h"
#include "doubles/print_setup_double.h"
#include "doubles/qt_application.h"

#include "documents/error_report.h"
#include "documents/startup.h"
#include "output/output_state.h"
#include "platform/qt/profile_qt.h"
#include "print/pdf_surface.h"
#include "ui/dialog_script.h"
#include "ui/lmbr_app.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>

#include <cstdlib>
#include <filesystem>

using namespace lumbra;

namespace {

// Thrown by the ending that SetUp installs, so an error report unwinds the stack. No test here
// catches it, so a report that gets that far fails the test.
struct ReportEnded {};

// A test sets up the printer double, calls InitApp, switches to the system profile, queues the
// dialog's answer and only then triggers a menu action. The tests then read the global settings,
// the output state and LMBR.INI for the result.
class PrintSetupWindowTest : public lumbra::testing::StartupTest {
protected:
    // Runs once before the first fixture object is constructed, so the Qt application exists
    // before the app member does and before SetUp asks for the font families.
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    // Leaves InitApp to the tests, so that each can still change the printer double, for instance
    // its papers or its note, before start-up reads it.
    void SetUp() override
    {
        StartupTest::SetUp();
        documents::SetErrorReportEnding([] { throw ReportEnded{}; });
        // The order matters: start-up is expected to settle on Laser 1, and the paper test finds
        // the PDF printer as the last entry.
        printer.offered = {{"Laser 1", "HPPCL", "LPT1:", "idle"}, {"Lumbra PDF", "PDF", "FILE:", ""}};
        // Both print what the real surfaces draw: the faces of the font database.
        std::vector<std::string> faces;
        for (const QString& family : QFontDatabase::families())
            faces.push_back(family.toStdString());
        printer.fonts["Laser 1"] = faces;
        printer.fonts["Lumbra PDF"] = faces;
    }
    void TearDown() override
    {
        platform::services().profile = m_previousProfile;
        // The ending is set through a free function and would outlast this fixture, so the
        // throwing one is taken out again.
        documents::SetErrorReportEnding(nullptr);
        StartupTest::TearDown();
    }
    // From here on WIN.INI's device is the platform's default printer, as in the program.
    void useSystemWinIni()
    {
        ::unsetenv(platform::WinIniVariable);
        // Call this at most once in a test: a second call would save m_systemProfile itself as the
        // previous profile, and TearDown would leave the services pointing into a destroyed
        // fixture.
        m_previousProfile = platform::services().profile;
        platform::services().profile = &m_systemProfile;
    }

    // Start-up, then Print Setup chooses the PDF printer writing into the folder returned.
    std::filesystem::path startPrintingToPdf()
    {
        // Start-up comes first because the action triggered below belongs to the window. The
        // dialog's answer is queued before the trigger, which runs the whole setup before it
        // returns.
        documents::InitApp(app);
        useSystemWinIni();
        // Only named here, not created; printing makes the folder when it first needs it.
        const std::filesystem::path folder = settings.root / "listings";
        dialog.choose("Lumbra PDF", folder.string());
        app.window()->findChild<QAction*>("mnuFilPrintSetup")->trigger();
        return folder;
    }

    lumbra::testing::PrintSetupDouble dialog;
    ui::LumbraApp app;

private:
    // Declared after app and so destroyed before it. The platform services hold a pointer to this
    // member after useSystemWinIni, which is why TearDown has to replace that pointer first.
    platform::qt::QtProfileService m_systemProfile;
    platform::ProfileService* m_previousProfile = nullptr;
};

} // namespace

// Follows one choice through the settings, the surface, the printable area and LMBR.INI, then
// checks that cancelling changes nothing.
TEST_F(PrintSetupWindowTest, ChoosingThePdfPrinterReplacesThePrinterSurface)
{
    documents::InitApp(app);
    ASSERT_EQ(documents::Settings().PrinterName, "Laser 1");
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    ASSERT_TRUE(sink.shown.empty()) << sink.shown.front().text;
    const output::Surface* before = output::Output().Printer;
    ASSERT_NE(before, nullptr);
    QAction* setup = app.window()->findChild<QAction*>("mnuFilPrintSetup");
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->isEnabled());

    useSystemWinIni();
    const std::string folder = (settings.root / "pdf").string();
    dialog.choose("Lumbra PDF", folder);
    setup->trigger();

    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text;
    EXPECT_EQ(documents::Settings().PrinterName, "Lumbra PDF");
    // The type proves the replacement, not the address, since a new object may be allocated where
    // a freed one was.
    auto* surface = dynamic_cast<print::PdfSurface*>(output::Output().Printer);
    ASSERT_NE(surface, nullptr) << "a surface of the new printer";
    EXPECT_GT(output::Output().PrinterDefaultArea.Width, 0);
    const std::string ini = settings.read("LMBR.INI");
    // The line end in the search text makes the whole value count: a longer name starting with
    // Lumbra PDF would not match.
    EXPECT_NE(ini.find("Printer=Lumbra PDF\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Print.Lumbra PDF]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PdfFolder=" + folder + "\r\n"), std::string::npos) << ini;

    dialog.cancel();
    setup->trigger();
    // Here the address is the point: a cancel must leave the same object in place, not build an
    // equal one.
    EXPECT_EQ(output::Output().Printer, surface) << "a cancel keeps the surface";
}

TEST_F(PrintSetupWindowTest, ThePaperChosenIsThePagesAndIsKeptInThePrintersSection)
{
    printer.papers["Lumbra PDF"] = platform::BuiltInPdfPaperSizes(true);
    documents::InitApp(app);
    useSystemWinIni();
    const std::filesystem::path folder = settings.root / "pdf";
    dialog.choose("Lumbra PDF", folder.string(), "iso_a3_297x420mm", true);
    app.window()->findChild<QAction*>("mnuFilPrintSetup")->trigger();
    ASSERT_TRUE(sink.shown.empty()) << sink.shown.front().text;

    // A3 turned: 420 x 297 mm, in twips, with nothing taken off the edges.
    const output::PageArea& paper = output::Output().PrinterDefaultArea;
    // 420 mm / 25.4 * 72 is 1190.55 points, and at 20 twips to the point about 23811 twips; 297 mm
    // gives about 16838. The tolerance of 20 twips is one point.
    EXPECT_NEAR(paper.Width, 1190.55 * 20, 20);
    EXPECT_NEAR(paper.Height, 841.89 * 20, 20);
    EXPECT_EQ(paper.Left, 0);
    EXPECT_EQ(paper.Top, 0);
    const std::string ini = settings.read("LMBR.INI");
    // Drops all that precedes the section, so a key in an earlier section cannot satisfy the
    // checks below. If the section is missing, find returns npos and substr throws, which fails
    // the test.
    const std::string section = ini.substr(ini.find("[Print.Lumbra PDF]"));
    EXPECT_NE(section.find("PaperSize=iso_a3_297x420mm\r\n"), std::string::npos) << ini;
    EXPECT_NE(section.find("Orientation=Landscape\r\n"), std::string::npos) << ini;

    // Page Layout shows that paper.
    lumbra::testing::FileDialogDouble open;
    open.choose({writeSource("ONE.BAS", "Sub One ()\r\nEnd Sub\r\n")});
    app.getFilesToProcess();
    std::string shownPaper;
    lumbra::testing::DialogScript script;
    // The text is copied out while the dialog is up, because the label belongs to the dialog and
    // the check comes after the trigger has returned.
    script.then([&](QDialog& layout) {
        shownPaper = layout.findChild<QLabel*>("lblPaper")->text().toStdString();
        lumbra::testing::click(layout, "cmdCancel");
    });
    app.window()->findChild<QAction*>("mnuFilPageLayout")->trigger();
    // Also proves that the step ran, and for the expected dialog.
    EXPECT_EQ(script.shown, std::vector<std::string>{"LMBRPageLayout"});
    EXPECT_EQ(shownPaper, "Paper: A3 (297x420mm), landscape");

    // The next print setup offers the sizes with the stored choice.
    dialog.cancel();
    app.window()->findChild<QAction*>("mnuFilPrintSetup")->trigger();
    ASSERT_EQ(dialog.requests.size(), 2U);
    const platform::PrintSetupRequest& request = dialog.requests.back();
    // The two lists are parallel: papers[i] belongs to printers[i], so their lengths must agree
    // before one index is used for both.
    ASSERT_EQ(request.papers.size(), request.printers.size());
    const std::size_t pdf = request.printers.size() - 1;
    EXPECT_EQ(request.printers[pdf].name, "Lumbra PDF");
    EXPECT_EQ(request.papers[pdf].paperSize, "iso_a3_297x420mm");
    EXPECT_TRUE(request.papers[pdf].landscape);
    // Four is the length of the built-in list given to the printer double at the start of the
    // test.
    EXPECT_EQ(request.papers[pdf].sizes.size(), 4U);
}

TEST_F(PrintSetupWindowTest, APrinterThatIsGoneIsSaidOnce)
{
    // Set before InitApp, since it is start-up that passes the note on to the user.
    printer.note = "The printer Gone is not available; printing to Laser 1.";
    documents::InitApp(app);
    ASSERT_EQ(sink.shown.size(), 1U);
    EXPECT_EQ(sink.shown[0].text, "The printer Gone is not available; printing to Laser 1.");
    EXPECT_EQ(documents::Settings().PrinterName, "Laser 1");
}

TEST_F(PrintSetupWindowTest, FilePrintPrintsTheProceduresChosenInThePrintDialog)
{
    const std::filesystem::path folder = startPrintingToPdf();
    ASSERT_EQ(documents::Settings().PrinterName, "Lumbra PDF");

    lumbra::testing::FileDialogDouble open;
    open.choose(
        {writeSource("TWO.BAS", "Sub First ()\r\n    a = 1\r\nEnd Sub\r\nSub Second ()\r\n    b = 2\r\nEnd Sub\r\n")});
    app.getFilesToProcess();
    QAction* print = app.window()->findChild<QAction*>("mnuFilPrint");
    ASSERT_TRUE(print->isEnabled());

    lumbra::testing::DialogScript script;
    // The dialogs nest: the click on cmdSelect opens the procedure list, the second step answers
    // it, and only then does the first step go on to cmdOK.
    script
        .then([](QDialog& dialog) {
            lumbra::testing::click(dialog, "cmdSelect");
            lumbra::testing::click(dialog, "cmdOK");
        })
        .then([](QDialog& select) {
            auto* list = lumbra::testing::control<QListWidget>(select, "lstProc");
            // A failed ASSERT inside a lambda returns from the lambda only; the test itself
            // carries on.
            ASSERT_EQ(list->count(), 2);
            // Items count from 0, so this is Second, the same procedure as procs[1] below.
            list->item(1)->setSelected(true);
            lumbra::testing::click(select, "cmdOK");
        });
    print->trigger();
    EXPECT_EQ(script.shown, (std::vector<std::string>{"LMBRPrint", "LMBRSelectProc"}));
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text;
    const std::filesystem::path pdf = folder / "TWO.BAS.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << "the folder chosen in Print Setup, made when needed";
    const std::string text = readFile(pdf);
    // With a start position of 0, rfind can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(text.rfind("%PDF", 0), 0u);
    const std::vector<documents::ProcEntry>& procs = documents::Reading().vLmbProc;
    ASSERT_EQ(procs.size(), 2u);
    EXPECT_FALSE(procs[0].Selected[documents::Print]);
    EXPECT_TRUE(procs[1].Selected[documents::Print]);
    // PrintedPage stays 0 for a procedure that was not printed, which tells the two apart without
    // reading the PDF's contents.
    EXPECT_GT(procs[1].PrintedPage, 0) << "Second was printed";
    EXPECT_EQ(procs[0].PrintedPage, 0) << "First was not";
}

TEST_F(PrintSetupWindowTest, AllFilesIntoOnePdfAndAFailureNamingItsFile)
{
    const std::filesystem::path folder = startPrintingToPdf();
    ASSERT_EQ(documents::Settings().PrinterName, "Lumbra PDF");

    lumbra::testing::FileDialogDouble open;
    open.choose({writeSource("ONE.BAS", "Sub First ()\r\nEnd Sub\r\n"),
                 writeSource("TWO.BAS", "Sub Second ()\r\nEnd Sub\r\n")});
    app.getFilesToProcess();
    // UBound is the highest index, not a zero-based one: two open files give 2.
    ASSERT_EQ(documents::FileSet().UBound(), 2);
    QAction* print = app.window()->findChild<QAction*>("mnuFilPrint");

    lumbra::testing::DialogScript script;
    script.then([](QDialog& dialog) {
        lumbra::testing::click(dialog, "chkAll");
        // setChecked gives a known state whatever the box held before, where a click would toggle
        // it.
        lumbra::testing::control<QCheckBox>(dialog, "chkOnePdf")->setChecked(true);
        lumbra::testing::click(dialog, "cmdOK");
    });
    print->trigger();
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text;
    std::vector<std::string> written;
    // Lists the whole folder, so a separate PDF for the second file would fail the check too. The
    // iteration order is unspecified, which does not matter with a single entry expected.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"ONE.BAS.pdf"}) << "both files in the PDF named after the first";
    EXPECT_EQ(readFile(folder / "ONE.BAS.pdf").rfind("%PDF", 0), 0u);

    // A PDF folder that is a file: the message names the file that was not printed.
    const std::filesystem::path blocked = settings.root / "blocked";
    // An ordinary file now stands where the PDF folder should be, so the system refuses to use
    // that path as a directory.
    writeSource("blocked", "not a folder");
    dialog.choose("Lumbra PDF", blocked.string());
    app.window()->findChild<QAction*>("mnuFilPrintSetup")->trigger();
    // The first step is used up, so this one answers the next print dialog.
    script.then([](QDialog& dialog) { lumbra::testing::click(dialog, "cmdOK"); });
    print->trigger();
    // The list was empty after the first print, so this single message covers the second setup and
    // the failed print together.
    ASSERT_EQ(sink.shown.size(), 1u);
    const std::string& message = sink.shown.front().text;
    // The name is looked up through CurrentFile, so the check does not assume which of the two
    // files was being printed.
    EXPECT_NE(message.find(documents::FileSet().yFile[static_cast<size_t>(documents::FileSet().CurrentFile)]),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
}

// A whole-file print leaves "Entire file selected." for the next one, which
// prints the whole file again, the declarations above the first procedure too.
TEST_F(PrintSetupWindowTest, ASecondPrintAfterAWholeFilePrintIsStillTheEntireFile)
{
    const std::filesystem::path folder = startPrintingToPdf();
    lumbra::testing::FileDialogDouble open;
    open.choose({writeSource("DECL.BAS", "' The opening comment\r\nOption Explicit\r\nSub First ()\r\n    a = 1\r\n"
                                         "End Sub\r\nSub Second ()\r\n    b = 2\r\nEnd Sub\r\n")});
    app.getFilesToProcess();
    QAction* print = app.window()->findChild<QAction*>("mnuFilPrint");

    std::vector<std::string> shown;
    lumbra::testing::DialogScript script;
    // One step for each print; each records the label before OK closes the dialog.
    for (int time = 0; time < 2; ++time) {
        script.then([&shown](QDialog& dialog) {
            shown.push_back(lumbra::testing::control<QLabel>(dialog, "lblProcs")->text().toStdString());
            lumbra::testing::click(dialog, "cmdOK");
        });
    }
    print->trigger();
    // Removed so that the file found at the end can only come from the second print.
    std::filesystem::remove(folder / "DECL.BAS.pdf");
    print->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"Entire file selected.", "Entire file selected."}));
    EXPECT_TRUE(std::filesystem::exists(folder / "DECL.BAS.pdf"));
    for (const documents::ProcEntry& entry : documents::Reading().vLmbProc) {
        // No procedure is left marked after a whole-file print; a leftover mark would turn the
        // next print into a selection.
        EXPECT_FALSE(entry.Selected[documents::Print]) << entry.Name;
        // The declarations entry is exempt from the page check; First and Second must both have a
        // page.
        EXPECT_TRUE(entry.Name == documents::DeclarationsEntry || entry.PrintedPage > 0) << entry.Name;
    }
    // Three entries: the declarations, First and Second. Without this check the loop above would
    // also pass on an empty list.
    EXPECT_EQ(documents::Reading().vLmbProc.size(), 3u);
}
