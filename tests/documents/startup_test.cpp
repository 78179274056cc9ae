/*
 * Drives start-up, file showing, command-line printing and closing of the application through a
 * recording host, and judges them by what they leave behind: the host's call list, the messages in
 * sink.shown, the settings file and the log. A test prepares its inputs, calls InitApp, Main or a
 * narrower function, then looks at the state behind Settings(), App() and FileSet(). That state
 * belongs to the program and not to one test object, so the tests that start up twice call
 * resetProgramModules in between. Files count from 1 in yFile; InitApp leaves slot 0 in place, so
 * a file pushed after it gets index 1.
 */
#include "startup_fixture.h"

#include "config.h"
#include "documents/error_report.h"
#include "documents/startup.h"
#include "documents/startup_printer.h"

#include <sys/stat.h>

using namespace lumbra;
using namespace lumbra::documents;
using lumbra::testing::resetProgramModules;
using lumbra::testing::StartupTest;

namespace {

// Position of the first line at or after `from` that contains `marker`; npos when none.
std::size_t findFrom(const std::string& text, const std::string& marker, std::size_t from)
{
    return text.find(marker, from);
}

// Thrown by the ending that ErrorEarlyInStartUpIsReportedWithTheCallList installs, so that the
// error report unwinds into the test instead of ending the process.
struct ReportEnded {};

} // namespace

// The host's calls and the modules' own messages land in one log text, so a single forward search
// proves the order across both.
TEST_F(StartupTest, InitAppInitialisesTheModulesInOrder)
{
    // Has to precede InitApp, because the log is opened during start-up; LogOpenedAtStart below
    // confirms that it was.
    useLogWithTracing();
    InitApp(host);
    // Logging ends before the file is read, so the text is complete down to the closing
    // "<-InitApp" entry.
    support::LobEnd();
    const std::string log = readFile(logName());
    // Each marker must follow the one before it.
    const char* order[] = {
        "logging: Lumbra log writer", // LobInit
        "LogTraceApp",                // application tracing on
        "->InitApp",
        "lmbb1000:",
        "lmbb5000:",
        "inifile:", // IfbInit
        "host:showStartupNotice",
        "->ReadStartupSettingsDebug",
        "basiclan", // BabInit (keyword file)
        "host:clearOutputState",
        "HelpFile=||",
        "->GetDefaultPrinter",
        "PrinterFonts= 3",
        "DefaultPrinterFontName=|Courier New|",
        "host:fillStartupValues",
        "->ReadStartupSettings",
        "host:loadMainWindow",
        "host:validatePrinterFonts",
        "host:computePrintArea",
        "host:moveMainWindow",
        "host:validateScreenFonts",
        "host:applyStartupStates",
        "host:closeStartupNotice",
        "<-InitApp Status= 0 Reason= 0",
    };
    std::size_t at = 0;
    for (const char* marker : order) {
        const std::size_t found = findFrom(log, marker, at);
        // Has to stop the test at the first gap: npos + 1 wraps round to 0, and the next search
        // would begin again at the top of the log.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << marker << "\n" << log;
        // One past the start of the match, so the same spot cannot serve two markers. This matters
        // for "->ReadStartupSettings", which is also the beginning of
        // "->ReadStartupSettingsDebug": when it is looked for, the search is already past the
        // Debug entry and needs a later one.
        at = found + 1;
    }
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(Settings().PrinterAvailable);
    EXPECT_TRUE(Settings().LogOpenedAtStart);
    EXPECT_TRUE(engine::BabIsInitialized());
    EXPECT_TRUE(support::Stb.Initialized);
}

TEST_F(StartupTest, HelpFileNameIsKeptOnlyWhenTheFileExists)
{
    InitApp(host);
    EXPECT_EQ(App().HelpFileName, "");
    // Drops the module state of the first run, so the second InitApp cannot pass or fail on
    // leftovers.
    resetProgramModules();
    addHelpFile();
    InitApp(host);
    EXPECT_EQ(App().HelpFileName, (programDir / "LMBR.html").string());
}

// Adds the two help files one at a time, the installed one first, so the result moves from empty
// to the installed path to the path beside the program.
TEST_F(StartupTest, HelpFileIsFoundBesideTheProgramOrInstalled)
{
    const std::string folder = programDir.string() + "/";
    EXPECT_EQ(FindHelpFile(folder, "LMBR"), "");
    // The result is compared as text, so dot segments that DataFolder may bring in are folded away
    // here without consulting the disk.
    const std::filesystem::path installed = (programDir / config::DataFolder / "LMBR.html").lexically_normal();
    std::filesystem::create_directories(installed.parent_path());
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // FindHelpFile looks for it.
    std::ofstream(installed) << "<html><body>installed help</body></html>";
    EXPECT_EQ(FindHelpFile(folder, "LMBR"), installed.string());
    addHelpFile();
    EXPECT_EQ(FindHelpFile(folder, "LMBR"), (programDir / "LMBR.html").string()) << "the one beside the program first";
}

namespace {

// One row: the WIN.INI text and the printer's fonts go in, the messages and the resulting settings
// come out.
struct PrinterCase {
    const char* name;
    const char* winIni;
    std::vector<std::string> fonts; // of the printer named in WIN.INI
    bool failing;                   // its font query raises the printer error
    // The complete list in the order shown, so a surplus message fails the row as well.
    std::vector<std::string> messages;
    bool available;
    // Can be set although the printer is unavailable: a Ghost without fonts keeps its name.
    const char* printerName;
    const char* fontName;
};

const std::string Advice = "\r\nUse Windows Print Manager to set the default Printer.\r\n"
                           "Printing and related functions disabled.\r\n\r\n"
                           "In order to Print you will have to \r\n"
                           "1) use Windows Print Manager to select the default Printer\r\n"
                           "2) select File / Print Setup";
// Appears twice in the rows without fonts, once as the end of the font message and once as a
// message of its own.
const std::string NoneSelected =
    "No Printer has been selected.\r\nPrinting and related functions disabled until a Printer is selected.";

// Must stay below Advice and NoneSelected: objects of one source file are initialised in the order
// of their definition, and the rows join those strings. DeviceWithoutPort has a font on purpose,
// so only the missing third part of the device entry can cause its failure. In
// CourierInAnyCaseWins, "courier new" beats the earlier Arial.
const PrinterCase printerCases[] = {
    {"NoDeviceEntry",
     "[Windows]\r\n",
     {},
     false,
     {"No default Printer specified." + Advice, NoneSelected},
     false,
     "",
     ""},
    {"DeviceWithoutPort",
     "[Windows]\r\ndevice=Laser 1,HPPCL\r\n",
     {"Courier"},
     false,
     {"Invalid default Printer specified. " + Advice, NoneSelected},
     false,
     "",
     ""},
    {"PrinterWithoutFonts",
     "[Windows]\r\ndevice=Ghost, winspool ,LPT1:\r\n",
     {},
     false,
     {"There are no fonts defined for the default Printer(Ghost).\r\n" + NoneSelected, NoneSelected},
     false,
     "Ghost",
     ""},
    {"PrinterErrorCountsAsNoFonts",
     "[Windows]\r\ndevice=Ghost,winspool,LPT1:\r\n",
     {"Courier"},
     true,
     {"There are no fonts defined for the default Printer(Ghost).\r\n" + NoneSelected, NoneSelected},
     false,
     "Ghost",
     ""},
    {"CourierInAnyCaseWins",
     "[Windows]\r\ndevice=Ghost,winspool,LPT1:\r\n",
     {"Arial", "DejaVu Sans", "courier new", "Courier Prime"},
     false,
     {},
     true,
     "Ghost",
     "courier new"},
    {"FirstNonBlankWithoutCourier",
     "[Windows]\r\ndevice=Ghost,winspool,LPT1:\r\n",
     {"  ", "Arial", "Times"},
     false,
     {},
     true,
     "Ghost",
     "Arial"},
};

// GoogleTest finds this through the namespace of PrinterCase and prints the row's name instead of
// the bytes of the struct.
void PrintTo(const PrinterCase& c, std::ostream* out)
{
    *out << c.name;
}

class DefaultPrinterTest : public StartupTest, public ::testing::WithParamInterface<PrinterCase> {};

} // namespace

// Calls InitDefaultPrinter by itself, so sink.shown holds its messages alone and not those of a
// whole start-up.
TEST_P(DefaultPrinterTest, MessagesAvailabilityAndDefaultFont)
{
    const PrinterCase& c = GetParam();
    settings.useWinIni(c.winIni);
    // Both printer names that the rows use get the same fonts; which one counts depends on the
    // device entry in WIN.INI.
    printer.fonts.clear();
    printer.fonts["Ghost"] = c.fonts;
    printer.fonts["Laser 1"] = c.fonts;
    if (c.failing)
        printer.failing = {"Ghost", "Laser 1"};
    // InitApp is not run here, so the support modules are started by hand, after WIN.INI has been
    // put in place.
    support::IfbInit();
    support::StbInit();
    InitDefaultPrinter();
    std::vector<std::string> shown;
    for (const auto& request : sink.shown)
        shown.push_back(request.text);
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(Settings().PrinterAvailable, c.available);
    EXPECT_EQ(Settings().PrinterName, c.printerName);
    EXPECT_EQ(App().DefaultPrinterFontName, c.fontName);
}

// The name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultPrinterTest, ::testing::ValuesIn(printerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Counterpart of the PrinterErrorCountsAsNoFonts row: there the failure turns into a message,
// whereas a DeviceIO error has to leave InitDefaultPrinter.
TEST_F(StartupTest, OtherErrorsOfThePrinterPassOn)
{
    printer.failing = {"Laser 1"};
    printer.failingNumber = support::PlatformErrorNumber::DeviceIO;
    support::IfbInit();
    support::StbInit();
    EXPECT_THROW(InitDefaultPrinter(), support::PlatformError);
}

// With one file the valid range is 1 to 1. Index 0 is refused although slot 0 exists, and 2 and -1
// lie just outside on either side.
TEST_F(StartupTest, LmbbProcessFileRefusesAnIndexOutsideTheFileSet)
{
    InitApp(host);
    FileSet().yFile.push_back(writeSource("ONE.BAS", "Sub A ()\r\nEnd Sub\r\n"));
    for (const int16_t which : {int16_t(0), int16_t(2), int16_t(-1)}) {
        sink.shown.clear();
        EXPECT_THROW(LmbbProcessFile(host, which), support::ApplicationError);
        EXPECT_EQ(support::Status, -support::StatusInternalError);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, "LmbbProcessFile -- Assertion Failure\r\n\r\n"
                                      "Specified File-index not within bounds of yFile()\r\n"
                                      "Specified File-index =" +
                                          support::n(which) + "\r\nyFile() bounds = (1, 1)");
        EXPECT_EQ(sink.shown[0].icon, platform::MessageIcon::Exclamation);
    }
    // Still 0 after three refusals: the index is checked before the file is made current.
    EXPECT_EQ(FileSet().CurrentFile, 0);
}

// Visits 1, 3 and 2 of three files, which covers both ends and the middle. The first flag of a
// button pair is true when an earlier file exists, the second when a later one does.
TEST_F(StartupTest, LmbbProcessFileSetsCaptionAndFileButtons)
{
    InitApp(host);
    for (const char* name : {"ONE.BAS", "TWO.BAS", "THREE.BAS"})
        FileSet().yFile.push_back(writeSource(name, "Sub A ()\r\nEnd Sub\r\n"));
    LmbbProcessFile(host, 1);
    LmbbProcessFile(host, 3);
    LmbbProcessFile(host, 2);
    EXPECT_EQ(host.captions,
              (std::vector<std::string>{"Lumbra for Visual Basic - ONE.BAS", "Lumbra for Visual Basic - THREE.BAS",
                                        "Lumbra for Visual Basic - TWO.BAS"}));
    using Buttons = std::pair<bool, bool>;
    EXPECT_EQ(host.fileButtons, (std::vector<Buttons>{{false, true}, {true, false}, {true, true}}));
    EXPECT_EQ(FileSet().CurrentFile, 2);
    // Showing a file leaves it open for further reading; ReadCurrentFileToEnd is what reads the
    // rest and closes it.
    EXPECT_TRUE(App().InputFile.has_value());
    EXPECT_EQ(host.count("showFromRecord1"), 3);
}

// Unlike a bad index, an unreadable file must not throw: the user gets one message, Status becomes
// StatusIOError, and the buttons still move on to that file.
TEST_F(StartupTest, AFileThatCannotBeReadIsAnOrdinaryMessageNamingItAndTheReason)
{
    InitApp(host);
    struct Case {
        const char* name;
        std::string path;
        const char* error;
    };
    // Opening a FIFO for reading normally waits for a writer, and none exists here. The file type
    // has to be noticed, or the test would hang.
    const std::string fifo = (settings.root / "PIPE.BAS").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<Case> cases = {{"fifo", fifo, "Path/File access error\r\nNot a regular file"},
                               {"directory", settings.root.string(), "Path/File access error\r\nIs a directory"}};
    // On Linux this counts as a regular file that opens, but reading it from address 0 fails. It
    // therefore tests an error during reading, not opening; systems without it leave the row out.
    if (std::filesystem::exists("/proc/self/mem"))
        cases.push_back({"readError", "/proc/self/mem", "Device I/O error\r\nInput/output error"});
    for (const Case& c : cases) {
        // Slot 0 is filled by hand because assign replaces the whole list. The good file becomes 1
        // and the bad one 2.
        FileSet().yFile.assign({std::string(), writeSource("GOOD.BAS", "Sub A ()\r\nEnd Sub\r\n"), c.path});
        // Shows a good file first, so there are records and an open InputFile that the failure has
        // to clear.
        LmbbProcessFile(host, 1);
        ASSERT_TRUE(App().InputFile.has_value()) << c.name;
        sink.shown.clear();
        support::Status = 0;
        EXPECT_NO_THROW(LmbbProcessFile(host, 2)) << c.name;
        ASSERT_EQ(sink.shown.size(), 1u) << c.name;
        EXPECT_EQ(sink.shown[0].text, "The following error occurred processing " + c.path + ".\r\n\r\n" + c.error)
            << c.name;
        EXPECT_EQ(support::Status, support::StatusIOError) << c.name;
        EXPECT_FALSE(App().InputFile.has_value()) << c.name;
        EXPECT_EQ(App().Store.RecordCount, 0) << c.name << ": nothing of the file shown before stays";
        EXPECT_EQ(host.fileButtons.back(), (std::pair<bool, bool>{true, false})) << c.name;
    }
}

// LmbbProcessFile starts the reading and ReadCurrentFileToEnd finishes it. B is declared in the
// last two lines, so finding it shows that the index grew to the end of the file.
TEST_F(StartupTest, ReadingToTheEndFillsTheStoreAndTheProcedureIndex)
{
    InitApp(host);
    FileSet().yFile.push_back(writeSource("TWO.BAS", "Dim x As Integer\r\nSub A ()\r\n    x = 1\r\nEnd Sub\r\n"
                                                     "Function B () As Integer\r\nEnd Function\r\n"));
    LmbbProcessFile(host, 1);
    ReadCurrentFileToEnd();
    EXPECT_EQ(App().Store.RecordCount, 7) << "six lines and the end-of-file record";
    EXPECT_FALSE(App().InputFile.has_value()) << "the file is closed once read";
    std::vector<std::string> names;
    for (const ProcEntry& entry : Reading().vLmbProc)
        names.push_back(entry.Name);
    EXPECT_NE(std::find(names.begin(), names.end(), "B"), names.end());

    // Showing another file starts its index afresh.
    LmbbProcessFile(host, 1);
    // Back to a single entry, so nothing from the full read is carried over.
    EXPECT_EQ(Reading().vLmbProc.size(), 1u);
}

// The form's text is detected as dialect 4 while the default is 3, so the two sources can be told
// apart.
TEST_F(StartupTest, DetectedDialectOverridesTheDefault)
{
    InitApp(host);
    const std::string form = writeSource("FORM1.FRM", "VERSION 4.00\r\nBegin VB.Form Form1\r\n   Caption = \"F\"\r\n"
                                                      "End\r\nAttribute VB_Name = \"Form1\"\r\n"
                                                      "Private Sub Form_Load()\r\nEnd Sub\r\n");
    FileSet().yFile.push_back(form);
    DialectOptions& dialect = Settings().DialectOptions;
    dialect.DefaultDialect = "3";

    dialect.AutoDetect = true;
    LmbbProcessFile(host, 1);
    EXPECT_EQ(engine::Bab.CurrentDialect, "4");
    EXPECT_EQ(dialect.LastDialect, "4");
    EXPECT_EQ(support::Status, 0);

    // The same file again without detection: the default 3 must win, even though the previous run
    // left "4" in LastDialect.
    dialect.AutoDetect = false;
    LmbbProcessFile(host, 1);
    EXPECT_EQ(engine::Bab.CurrentDialect, "3");
}

// A code page that is offered, such as 932, replaces the 1251 of the settings file; 0, -1 and
// 65001 leave 1251 in force.
TEST_F(StartupTest, CodePageOfTheCommandLineHoldsForTheRunOnly)
{
    struct Row {
        const char* name;
        int given; // ProgramInfo::codePage: 0 none, -1 not a number
        int expected;
    };
    const Row rows[] = {
        {"None", 0, 1251},           {"Japanese", 932, 932},   {"Oem", 850, 850},
        {"NotOffered", 65001, 1251}, {"NotANumber", -1, 1251},
    };
    for (const Row& row : rows) {
        resetProgramModules();
        settings.write("LMBR.INI", "[Display]\r\nCodePage=1251\r\n");
        platform::services().program.codePage = row.given;
        InitApp(host);
        EXPECT_EQ(Settings().CodePage, row.expected) << row.name;
        // The file must still say 1251 even when 932 or 850 is in use, since the option is not to
        // be saved.
        EXPECT_NE(settings.read("LMBR.INI").find("CodePage=1251"), std::string::npos) << row.name;
    }
    // The program services are shared beyond this test, so the option is put back to none.
    platform::services().program.codePage = 0;
}

// Of the seven arguments, "/OPTION" is skipped and "--" ends the options, which turns "-x" into a
// file name. That leaves two files to print and three names to report, in the order given.
TEST_F(StartupTest, CommandLinePrintsEachFileInOrderAndReportsMissingOnes)
{
    const std::string first = writeSource("FIRST.BAS", "Sub A ()\r\n    x = 1\r\nEnd Sub\r\n");
    const std::string second = writeSource("SECOND ONE.BAS", "Sub B ()\r\nEnd Sub\r\n");
    const std::string missing = settings.root.string() + "/MISSING.BAS";
    const std::string glob = settings.root.string() + "/*.BAS"; // a shell glob that matched nothing
    // "/OPTION" is an option word of old; after "--" a name may begin with "-".
    platform::services().program.arguments = {"/OPTION", first, glob, missing, "--", "-x", second};
    InitApp(host);
    // Forgets the calls of InitApp, so front() and back() below belong to ProcessCommandLine.
    host.calls.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ProcessCommandLine(host), 1) << "a missing file fails the run";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "lmbr: " + glob + ": No such file or directory\nlmbr: " + missing +
                  ": No such file or directory\nlmbr: -x: " + "No such file or directory\n");
    EXPECT_EQ(host.captions, (std::vector<std::string>{"Lumbra for Visual Basic - FIRST.BAS",
                                                       "Lumbra for Visual Basic - SECOND ONE.BAS"}));
    EXPECT_EQ(host.count("printFile"), 2);
    EXPECT_EQ(host.calls.front(), "disableControls");
    EXPECT_EQ(host.calls.back(), "hidePrintStatus");
    // One file is held at a time: after both are printed, the second has taken the place of the
    // first at index 1.
    EXPECT_EQ(FileSet().UBound(), 1);
    EXPECT_EQ(FileSet().yFile[1], second);
    EXPECT_FALSE(FileSet().ProjectOpen);
}

// Options without a file are a success with nothing printed. The printed column counts calls to
// the host, so a failing printer still gives 1 there while the status becomes 1.
TEST_F(StartupTest, CommandLineExitStatusTellsWhetherEverythingPrinted)
{
    const std::string file = writeSource("ONE.BAS", "Sub A ()\r\nEnd Sub\r\n");
    const std::string folder = settings.root.string();
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        bool printSucceeds;
        int status;
        int printed;
    };
    const Row rows[] = {
        {"options alone", {"-x", "/Q", "--pdf=" + folder}, true, 0, 0},
        {"a file that prints", {file}, true, 0, 1},
        {"a printer failure", {file}, false, 1, 1},
        {"a folder is no file", {folder}, true, 1, 0},
    };
    InitApp(host);
    for (const Row& row : rows) {
        // Read afresh by each ProcessCommandLine call, so one InitApp serves all rows.
        platform::services().program.arguments = row.arguments;
        host.printSucceeds = row.printSucceeds;
        host.calls.clear();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ProcessCommandLine(host), row.status) << row.name;
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(host.count("printFile"), row.printed) << row.name;
        if (std::string(row.name) == "a folder is no file") {
            EXPECT_EQ(errors, "lmbr: " + folder + ": not a regular file\n");
        }
    }
}

// A .MAK file takes the project path through the host, parse and then process, and never reaches
// showFromRecord1 as a source file would.
TEST_F(StartupTest, CommandLineProjectIsParsedAndShownAsProject)
{
    const std::string project = writeSource("LEDGER.MAK", "LEDGER.BAS\r\n");
    platform::services().program.arguments = {project};
    InitApp(host);
    ProcessCommandLine(host);
    EXPECT_TRUE(FileSet().ProjectOpen);
    EXPECT_EQ(host.count("parseProjectFile"), 1);
    EXPECT_EQ(host.count("processProjectFile"), 1);
    EXPECT_EQ(host.count("showFromRecord1"), 0);
}

TEST_F(StartupTest, MainWithoutFilesShowsTheWindowThenTheOpenDialog)
{
    EXPECT_EQ(Main(host), 0);
    // Index of the first call with that name; a name that was not called gives the length of the
    // list.
    const auto at = [this](const char* name) {
        return std::find(host.calls.begin(), host.calls.end(), name) - host.calls.begin();
    };
    EXPECT_LT(at("closeStartupNotice"), at("showMainWindow"));
    EXPECT_LT(at("showMainWindow"), at("getFilesToProcess"));
    EXPECT_LT(at("getFilesToProcess"), at("runEventLoop"));
    EXPECT_EQ(host.count("endProgram"), 0);
}

TEST_F(StartupTest, MainWithFilesProcessesThemAndCloses)
{
    platform::services().program.arguments = {writeSource("ONE.BAS", "Sub A ()\r\nEnd Sub\r\n")};
    EXPECT_EQ(Main(host), 0);
    EXPECT_EQ(host.count("getFilesToProcess"), 0);
    EXPECT_EQ(host.count("printFile"), 1);
    EXPECT_EQ(host.count("endProgram"), 1);
    // The key that LmbbCloseApp is expected to write, so a run with files also saves the exit
    // settings.
    EXPECT_NE(settings.read("LMBR.INI").find("Version=2.1"), std::string::npos);
}

// With openFiles set, the named files are loaded but not printed, and the event loop runs instead
// of endProgram. Without a name the open dialog appears as usual.
TEST_F(StartupTest, MainWithOpenShowsTheNamedFilesAndLeavesThemToTheUser)
{
    const std::string first = writeSource("ONE.BAS", "Sub A ()\r\nEnd Sub\r\n");
    const std::string second = writeSource("TWO.BAS", "Sub B ()\r\nEnd Sub\r\n");
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> opened;
        int openDialogs;
    };
    const Row rows[] = {
        {"named files", {"--open", first, "-x", second}, {first, second}, 0},
        {"no name", {"--open"}, {}, 1},
    };
    for (const Row& row : rows) {
        resetProgramModules();
        host.calls.clear();
        host.captions.clear();
        platform::ProgramInfo& program = platform::services().program;
        program.arguments = row.arguments;
        program.openFiles = true;
        EXPECT_EQ(Main(host), 0) << row.name;
        EXPECT_EQ(host.count("printFile"), 0) << row.name;
        EXPECT_EQ(host.count("endProgram"), 0) << row.name;
        EXPECT_EQ(host.count("runEventLoop"), 1) << row.name;
        EXPECT_EQ(host.count("getFilesToProcess"), row.openDialogs) << row.name;
        const std::vector<std::string>& files = FileSet().yFile;
        // Skips slot 0, so with no file named the list compares as empty.
        EXPECT_EQ(std::vector<std::string>(files.begin() + 1, files.end()), row.opened) << row.name;
        if (!row.opened.empty()) {
            ASSERT_FALSE(host.captions.empty()) << row.name;
            // Both files are loaded, yet the first one named is the one on show.
            EXPECT_EQ(host.captions.back(), "Lumbra for Visual Basic - ONE.BAS") << row.name;
        }
    }
}

// Without the keyword file InitApp fails before the main window exists, and the report has to work
// at that early point.
TEST_F(StartupTest, ErrorEarlyInStartUpIsReportedWithTheCallList)
{
    std::filesystem::remove(programDir / "BASICLAN.KEY");
    SetErrorReportEnding([] { throw ReportEnded{}; });
    EXPECT_THROW(Main(host), ReportEnded);
    // Takes the test's ending out again, so that later reports do not throw ReportEnded.
    SetErrorReportEnding(nullptr);
    ASSERT_FALSE(sink.shown.empty());
    const platform::MessageRequest& report = sink.shown.back();
    EXPECT_EQ(report.icon, platform::MessageIcon::Stop);
    // rfind with position 0 can match only at the very beginning, so this checks what the text
    // starts with.
    EXPECT_EQ(report.text.rfind("LMBR has been encountered an unexpected condition.\r\nStatus=", 0), 0u) << report.text;
    // Application tracing is on from the very start, so InitApp is on the list.
    EXPECT_NE(report.text.find("Procedure Call-list...\r\n->InitApp"), std::string::npos) << report.text;
    EXPECT_EQ(host.count("showMainWindow"), 0);
}

// Closing twice must act once: each of the five host calls appears a single time. closeHelpViewer
// is among them because a help file exists; the next test has none and expects no such call.
TEST_F(StartupTest, CloseAppWritesTheExitKeysOnce)
{
    addHelpFile();
    InitApp(host);
    host.calls.clear();
    LmbbCloseApp(host);
    LmbbCloseApp(host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"closeHelpViewer", "unloadSecondaryWindows", "normalWindowRect",
                                                    "unloadMainWindow", "endProgram"}));
    const std::string ini = settings.read("LMBR.INI");
    EXPECT_NE(ini.find("[General]\r\nScreen=100 200 3000 4000\r\nVersion=2.1\r\n"), std::string::npos) << ini;
    // The log was not named in the settings: the trace categories are not saved.
    EXPECT_EQ(ini.find("[Debug]"), std::string::npos);
    EXPECT_TRUE(App().AppClosing);
}

TEST_F(StartupTest, CloseAppSavesTraceChecksWhenTheLogWasOpenedAtStart)
{
    useLogWithTracing();
    InitApp(host);
    // The check marks are changed after start-up, so the saved Yes values must come from the host
    // at closing time. LogIniFile is left alone and is saved as No.
    host.checks.LogEvents = true;
    host.checks.LogTracePackages = true;
    LmbbCloseApp(host);
    const std::string ini = settings.read("LMBR.INI");
    EXPECT_NE(ini.find("LogEvents=Yes"), std::string::npos) << ini;
    EXPECT_NE(ini.find("LogTracePackages=Yes"), std::string::npos) << ini;
    EXPECT_NE(ini.find("LogIniFile=No"), std::string::npos) << ini;
    EXPECT_EQ(host.count("closeHelpViewer"), 0);
    EXPECT_FALSE(support::LobIsOpen());
}

// Runs Main in a child process that is expected to die, then reads the log it left on disk. The
// same report must reach standard error, with plain line feeds, and the log, with carriage
// returns.
TEST_F(StartupTest, AnUntrappedErrorKeepsTheLogAndTheReport)
{
    // The debugging set-up: traps off, fix-ups on, a log. An error after start-up then ends the program.
    settings.write("LMBR.INI", "[Debug]\r\nDisableErrorTraps=Yes\r\nEnableFixUpTraps=Yes\r\nLogFile=" + logName() +
                                   "\r\nLogTraceApplication=Yes\r\n");
    struct FailingHost : lumbra::testing::RecordingHost {
        void getFilesToProcess() override
        {
            // Puts this name on the call list, where the log check below looks for it.
            support::TraceScope trace(support::Log.LogTraceApp, "LmbbGetFilesToProcess");
            // StatusInternalError is 6, so the report reads "Status=-6 Reason= 3".
            support::RaiseStatus(static_cast<int16_t>(-support::StatusInternalError), 3);
        }
    } failing;
    const std::terminate_handler previous = std::get_terminate();
    // An error that leaves Main leaves the program's main() as well.
    EXPECT_EXIT([&failing]() noexcept { Main(failing); }(), ::testing::KilledBySignal(SIGABRT),
                "=====>\nLMBR has been encountered an unexpected condition.\nStatus=-6 Reason= 3");
    std::set_terminate(previous);
    const std::string log = readFile(logName());
    EXPECT_NE(log.find(" =====>\r\nLMBR has been encountered an unexpected condition.\r\nStatus=-6 Reason= 3"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Procedure Call-list...\r\n->LmbbGetFilesToProcess\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("<=====\r\n"), std::string::npos) << log;
}
