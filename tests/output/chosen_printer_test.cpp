// Print Setup through the dialog double: the printer chosen becomes the
// program's (platform default, settings key, surface, section, page geometry),
// and every failure path ends with its message and the Page Layout rule.
#include "output_fixture.h"

#include "doubles/message_sink.h"
#include "doubles/print_setup_double.h"
#include "doubles/printer_double.h"
#include "doubles/profile_double.h"
#include "doubles/recording_surface.h"

#include "documents/settings.h"
#include "documents/startup_printer.h"
#include "output/chosen_printer.h"
#include "output/output_state.h"
#include "support/global.h"
#include "support/inifile.h"
#include "support/logging.h"
#include "support/status.h"
#include "support/strings.h"

#include <string>
#include <vector>

using namespace lumbra;
using documents::Settings;
using lumbra::testing::RecordingSurface;

namespace {

// Runs output::LmbbPrintSetup with doubles for the dialog, the printers, the settings file and the
// message boxes, then checks the state it leaves. A test scripts the dialog to choose, cancel or
// fail; the call then updates Settings(), output::Output() and the stored keys, and asks SetupHost
// for a new surface and for the state of the Page Layout item. Settings() and Output() are shared
// by the whole program, so the fixture fills them before each test, and tests that loop over rows
// restore what an earlier row may have changed.
constexpr const char* Ini = "LMBR.INI";
constexpr const char* MarginsIgnored =
    "Current Printer-margins are not within the bounds of the selected Printer.\r\nThey are being ignored.";

// An area as text, for comparing and for failure messages.
std::string areaText(const output::PageArea& area)
{
    // All six values go into one string, so a failed comparison shows both areas whole instead of
    // one differing field.
    return "L" + std::to_string(area.Left) + " T" + std::to_string(area.Top) + " R" + std::to_string(area.Right) +
           " B" + std::to_string(area.Bottom) + " W" + std::to_string(area.Width) + " H" + std::to_string(area.Height);
}

// The main window as Print Setup sees it: the Page Layout item and a surface
// per printer, made from the printer's page size.
class SetupHost : public output::PrintSetupHost {
public:
    // Keeps the history instead of the last value, so that {false, true} proves the item was
    // disabled first and enabled again at the end.
    void setPageLayoutEnabled(bool enabled) override { pageLayout.push_back(enabled); }
    void usePrinterSurface() override
    {
        ++surfacesMade;
        const bool available = Settings().PrinterAvailable;
        // A fresh surface drops what the last one recorded, so the page size has to be set after
        // this line.
        surface = RecordingSurface{};
        surface.width = width;
        surface.height = height;
        // Output() gets a pointer into this host, or null without a printer, so the host must live
        // as long as that pointer is used.
        output::Output().Printer = available ? &surface : nullptr;
    }

    std::vector<bool> pageLayout; // every setting of the item, in order
    int surfacesMade = 0;
    float width = 11906, height = 16838; // the next surface's page (A4)
    RecordingSurface surface;
};

// The fixture starts every test with "Laser 1" as the platform's printer and in the settings
// alike, so any difference afterwards comes from Print Setup.
class PrintSetupTest : public lumbra::testing::OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        support::zbInit();
        support::LobInit();
        support::IfbInit();
        // Only this part is guarded by a flag: the TearDown below resets the others but not this
        // one, so it may still be set up from an earlier test.
        if (!support::Stb.Initialized)
            support::StbInit();
        // Must be the same name that key() and the profile.set calls use, or the checks would look
        // in another file.
        Settings().SettingsFileName = Ini;
        profile.devicePrinter = &printers;
        const std::vector<std::string> faces{"Courier", "Arial", "Times New Roman"};
        // The tests pick printers by name: "Broken" is the one Print Setup must find invalid, and
        // "Jammed" the one made to fail while its fonts are counted. "Broken" gets no font list
        // below.
        printers.offered = {{"Laser 1", "HPPCL", "CUPS:Laser 1", "idle"},
                            {"Lumbra PDF", "PDF", "FILE:", ""},
                            {"Broken", "Mystery", "", "idle"},
                            {"Jammed", "HPPCL", "CUPS:Jammed", "stopped"}};
        printers.identity = printers.offered[0];
        printers.fonts["Laser 1"] = faces;
        printers.fonts["Lumbra PDF"] = faces;
        printers.fonts["Jammed"] = faces;
        Settings().PrinterName = "Laser 1";
        Settings().PrinterDevice = "CUPS:Laser 1";
        Settings().PrinterAvailable = true;
        output::Output().PrinterDefaultArea = {15840, 15840, 0, 12240, 0, 12240};
        // The page above less 1440 on the left and 720 on the other sides: 12240 - 1440 - 720 =
        // 10080 wide and 15840 - 720 - 720 = 14400 high. It differs from the host's page, so new
        // geometry cannot be taken for old.
        output::Output().PrintArea = {15120, 14400, 1440, 11520, 720, 10080};
    }
    void TearDown() override
    {
        support::LobEnd();
        support::zbReset();
        support::IfbReset();
        // Puts a fresh log state in place, so nothing logged here reaches the next test.
        support::Log = support::LogShared{};
        OutputTest::TearDown();
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const platform::MessageRequest& request : sink.shown)
            texts.push_back(request.text);
        return texts;
    }
    std::string key(const std::string& section, const std::string& name) const
    {
        // "(missing)" tells a key that was never written from one stored with an empty value.
        return profile.get(Ini, section, name).value_or("(missing)");
    }

    lumbra::testing::ProfileDouble profile;
    lumbra::testing::PrinterDouble printers;
    lumbra::testing::PrintSetupDouble dialog;
    lumbra::testing::MessageSink sink;
    SetupHost host;
};

TEST_F(PrintSetupTest, CancelChangesNothing)
{
    // Set to a value of its own so that the request below can be seen to carry it to the dialog.
    Settings().PdfFolder = "/srv/pdf";
    // A copy, not a reference; otherwise the comparison at the end would set the area against
    // itself.
    const output::PageArea area = output::Output().PrintArea;
    dialog.cancel();
    output::LmbbPrintSetup(host);

    ASSERT_EQ(dialog.requests.size(), 1u);
    const platform::PrintSetupRequest& request = dialog.requests[0];
    EXPECT_EQ(request.currentPrinter, "Laser 1");
    EXPECT_EQ(request.pdfFolder, "/srv/pdf");
    ASSERT_EQ(request.printers.size(), printers.offered.size());
    EXPECT_EQ(request.printers[1].name, "Lumbra PDF");
    EXPECT_TRUE(printers.chosen.empty());
    EXPECT_EQ(Settings().PrinterName, "Laser 1");
    EXPECT_EQ(host.surfacesMade, 0);
    EXPECT_EQ(areaText(output::Output().PrintArea), areaText(area));
    EXPECT_EQ(key("General", "Printer"), "(missing)");
    EXPECT_TRUE(messages().empty());
    // Page Layout is enabled again even though the dialog was cancelled.
    EXPECT_EQ(host.pageLayout, (std::vector<bool>{false, true}));
}

TEST_F(PrintSetupTest, ThePdfPrinterWithANewFolderBecomesTheProgramsPrinter)
{
    profile.set(Ini, "Print.Lumbra PDF", "Columns", "2");
    profile.set(Ini, "Print.Lumbra PDF", "OptionalHeading", "From the PDF section");
    // If the setting were 2 already, finding 2 after the call would not show that the section was
    // loaded.
    ASSERT_NE(Settings().ColumnSettings[documents::Print].Columns, 2);
    dialog.choose("Lumbra PDF", "/home/me/Listings");
    output::LmbbPrintSetup(host);

    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_EQ(printers.chosen, std::vector<std::string>{"Lumbra PDF"});
    EXPECT_EQ(Settings().PrinterName, "Lumbra PDF");
    EXPECT_EQ(Settings().PrinterDevice, "FILE:");
    EXPECT_TRUE(Settings().PrinterAvailable);
    EXPECT_EQ(Settings().PdfFolder, "/home/me/Listings");
    // The folder is stored in the printer's own section, while the printer's name goes to General.
    EXPECT_EQ(key("Print.Lumbra PDF", "PdfFolder"), "/home/me/Listings");
    EXPECT_EQ(key("General", "Printer"), "Lumbra PDF");

    // The new printer's surface, section and page.
    EXPECT_EQ(output::Output().Printer, &host.surface);
    EXPECT_TRUE(host.surface.linesOf("endDocument").empty()) << "Print Setup prints nothing, not even a blank page";
    EXPECT_EQ(host.surface.documents, 0);
    EXPECT_EQ(Settings().ColumnSettings[documents::Print].Columns, 2);
    EXPECT_EQ(Settings().HeadingOptions.OptionalHeading, "From the PDF section");
    const output::PageArea& page = output::Output().PrinterDefaultArea;
    EXPECT_EQ(page.Width, 11906);
    EXPECT_EQ(page.Height, 16838);
    const output::PageArea& area = output::Output().PrintArea;
    EXPECT_EQ(area.Left, 1440);
    // The margins are the same as before, now applied to the new page: the right edge is 11906 -
    // 720 = 11186 and the bottom 16838 - 720 = 16118.
    EXPECT_EQ(area.Right, 11906 - 720);
    EXPECT_EQ(area.Bottom, 16838 - 720);
    // From the print width 11186 - 1440 = 9746 another 720 is taken, and the rest, 9026, is split
    // over two columns of 4513 each.
    EXPECT_EQ(Settings().ColumnSettings[documents::Print].ColumnWidth, (11906 - 720 - 1440 - 720) / 2.0F);
    EXPECT_EQ(host.pageLayout, (std::vector<bool>{false, true}));
}

TEST_F(PrintSetupTest, TheChoiceAndTheFolderOutliveTheSession)
{
    dialog.choose("Lumbra PDF", "/home/me/Listings");
    output::LmbbPrintSetup(host);
    ASSERT_EQ(Settings().PrinterName, "Lumbra PDF");

    // The next start: a fresh platform whose own default is the laser printer.
    const std::map<std::string, std::string> stored = profile.values;
    // Emptying the settings leaves the profile as the only place from which the choice and the
    // folder can return.
    Settings() = documents::SettingsState{};
    Settings().SettingsFileName = Ini;
    // The platform is put back to the laser printer, so the PDF printer can become current only
    // through the stored key.
    printers.identity = printers.offered[0];
    printers.chosen.clear();
    // The printer is settled first, and the settings that depend on it are read afterwards.
    documents::InitDefaultPrinter();
    documents::SetPrinterValuesFromINIFile();
    EXPECT_EQ(printers.chosen, std::vector<std::string>{"Lumbra PDF"});
    EXPECT_EQ(Settings().PrinterName, "Lumbra PDF");
    EXPECT_TRUE(Settings().PrinterAvailable);
    EXPECT_EQ(Settings().PdfFolder, "/home/me/Listings");

    // A chosen printer that is gone leaves the platform's default in use.
    profile.set(Ini, "General", "Printer", "Gone Printer");
    // Starts from the laser printer again, because the earlier start had switched to the PDF
    // printer.
    printers.identity = printers.offered[0];
    documents::InitDefaultPrinter();
    EXPECT_EQ(Settings().PrinterName, "Laser 1");
    EXPECT_TRUE(Settings().PrinterAvailable);
    EXPECT_EQ(Settings().PdfFolder, "/home/me/Listings") << "the PDF folder loads whatever printer is current";
}

TEST_F(PrintSetupTest, AnInvalidPrinterDisablesPrintingAndPageLayout)
{
    const output::PageArea area = output::Output().PrintArea;
    dialog.choose("Broken");
    output::LmbbPrintSetup(host);

    const std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    // Only the start of the message is compared, with the rest printed if it fails.
    EXPECT_EQ(shown[0].rfind("Invalid default Printer specified. \r\nUse Windows Print Manager", 0), 0u) << shown[0];
    EXPECT_EQ(Settings().PrinterName, "");
    EXPECT_FALSE(Settings().PrinterAvailable);
    EXPECT_EQ(output::Output().Printer, nullptr) << "no surface of the old printer is left behind";
    EXPECT_EQ(areaText(output::Output().PrintArea), areaText(area)) << "no printer, no new geometry";
    // The second false is the point: the item is set again at the end but stays disabled, since
    // there is no printer to lay a page out for.
    EXPECT_EQ(host.pageLayout, (std::vector<bool>{false, false}));
}

TEST_F(PrintSetupTest, MarginsOutsideTheNewPrintersBoundsAreIgnored)
{
    struct Row {
        const char* name;
        float width, height;
    } rows[] = {
        {"too narrow", 3000, 16838}, // 3000 - 1440 - 720 leaves 840 twips
        {"too low", 11906, 2800},    // 2800 - 720 - 720 leaves 1360 twips
    };
    for (const Row& row : rows) {
        sink.shown.clear();
        // The host uses this size for the next surface it makes, so it must be set before Print
        // Setup runs.
        host.width = row.width;
        host.height = row.height;
        // Choosing the printer that is already current still makes a new surface and works the
        // geometry out anew.
        dialog.choose("Laser 1");
        output::LmbbPrintSetup(host);

        EXPECT_EQ(messages(), std::vector<std::string>{MarginsIgnored}) << row.name;
        const output::OutputShared& out = output::Output();
        EXPECT_EQ(out.PrinterDefaultArea.Width, row.width) << row.name;
        // Without usable margins the print area falls back to the whole page instead of keeping
        // the area of the previous printer.
        EXPECT_EQ(areaText(out.PrintArea), areaText(out.PrinterDefaultArea)) << row.name;
        EXPECT_EQ(Settings().ColumnSettings[documents::Print].ColumnWidth, row.width)
            << row.name << ": one column across the whole page";
        EXPECT_EQ(Settings().Margins, documents::Margins{}) << row.name << ": the stored margins stay";
        EXPECT_EQ(support::Status, 0) << row.name;
        // Only the last entry is read, because the history is not cleared between these rows.
        EXPECT_EQ(host.pageLayout.back(), true) << row.name;
    }
}

TEST_F(PrintSetupTest, ErrorsOfTheDialogAndOfThePrinterEndWithTheirMessages)
{
    const std::string failed = "The follow error occured during Printer-setup:\r\n";
    // A row either makes the dialog fail or lets it choose a printer that then fails while its
    // fonts are counted; in the second case the error number follows from whether a message is
    // expected.
    struct Row {
        const char* name;
        std::string printerBefore;
        int dialogError; // 0: the dialog chooses `choice`
        std::string choice;
        std::vector<std::string> messages;
        bool pageLayout;
        // This and pageLayout vary separately. Without a printer name the item stays disabled
        // although PrinterAvailable is still true; after a printer error on "Jammed" printing is
        // off, yet the item is enabled.
        bool available;
    } rows[] = {
        {"dialog finds no printer",
         "Laser 1",
         support::PlatformErrorNumber::NoDefaultPrinter,
         "",
         {"No default Printer defined."},
         true,
         true},
        {"dialog fails",
         "Laser 1",
         57,
         "",
         {failed + "Device I/O error\r\nLaser 1 is the default Printer."},
         true,
         true},
        {"dialog fails without printer", "", 57, "", {failed + "Device I/O error\r\nNo Printer defined."}, false, true},
        {"printer error counting fonts", "Laser 1", 0, "Jammed", {}, true, false},
        {"other error counting fonts",
         "Laser 1",
         0,
         "Jammed",
         {failed + "Printer error\r\nJammed is the default Printer."},
         true,
         true},
    };
    for (const Row& row : rows) {
        sink.shown.clear();
        host.pageLayout.clear();
        // An earlier row may have made "Jammed" current and turned PrinterAvailable off, so each
        // row sets the printer, its failures and the settings again.
        printers.identity = printers.offered[0];
        printers.failing.clear();
        Settings().PrinterName = row.printerBefore;
        Settings().PrinterAvailable = true;
        if (row.dialogError != 0) {
            dialog.fail(row.dialogError, "Device I/O error");
        } else {
            dialog.choose(row.choice);
            printers.failing.insert(row.choice);
            // A row without messages stands for the platform's own printer error, which is handled
            // silently. The other row uses 57, which must be reported with the common first line
            // and the name of the printer now current.
            printers.failingNumber = row.messages.empty() ? support::PlatformErrorNumber::Printer : 57;
        }
        output::LmbbPrintSetup(host);
        EXPECT_EQ(messages(), row.messages) << row.name;
        EXPECT_EQ(host.pageLayout, (std::vector<bool>{false, row.pageLayout})) << row.name;
        EXPECT_EQ(Settings().PrinterAvailable, row.available) << row.name;
    }
}

} // namespace
