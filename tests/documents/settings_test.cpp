/*
 * Runs start-up, exit and the setting writers against an LMBR.INI in a temporary folder, and
 * checks both the values in memory and the text on disk. A test puts text in the file where it
 * needs some, calls runProgram, then looks at Settings() for what was read and at stored or
 * temp.read for what was written. Settings, log and status are shared by the whole process, so
 * runProgram resets them first and a value of an earlier run can come back only through the file.
 * The text forms of numbers, colours and extensions are also tested alone, and whole files are
 * compared with stored references.
 */
#include "documents/settings.h"
#include "documents/settings_values.h"
#include "doubles/locale_scope.h"
#include "doubles/message_sink.h"
#include "doubles/profile_double.h"
#include "doubles/unprivileged.h"
#include "platform/printer.h"
#include "support/global.h"
#include "support/inifile.h"
#include "support/logging.h"
#include "support/status.h"
#include "support/strings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>

using namespace lumbra::documents;
namespace support = lumbra::support;
using lumbra::testing::MessageSink;
using lumbra::testing::TempSettingsFolder;
namespace fs = std::filesystem;

namespace {

// Fixed values in place of the real printer and screen, so the defaults derived from them are the
// same on every machine. The screen size decides the default window: with 28800 by 16200 the file
// gets "2880 2700 23040 10800", which is a tenth of the width, a sixth of the height, then 80
// percent of the width and two thirds of the height.
StartupValues startupValues()
{
    StartupValues values;
    values.PrinterAvailable = true;
    values.PrinterName = "Laser 1";
    values.PrinterDevice = "LPT1:";
    values.DefaultPrinterFontName = "Courier Prime";
    values.DefaultWindowFontName = "DejaVu Sans";
    values.DefaultWindowFontSize = 9.0F;
    values.ScreenWidth = 28800.0F;
    values.ScreenHeight = 16200.0F;
    return values;
}

// One start-up and exit of the program, as far as the settings go.
// Returns Status as the settings left it, before the log is ended.
int16_t runProgram(const StartupValues& values = startupValues())
{
    // Everything held in memory is dropped before the modules start again. Without this a second
    // run in one test could find its values here and pass without having read the file.
    Settings() = SettingsState{};
    support::zbReset();
    support::zbInit();
    support::LobEnd();
    support::LobInit();
    support::IfbReset();
    support::IfbInit();
    support::StbEnd();
    support::StbInit();
    support::Status = 0;
    support::Reason = 0;
    support::zbSetLogTraceApp();
    // The debug settings come first because they can open the log, which the rest of start-up may
    // then write to.
    readStartupSettingsDebug();
    readStartupSettings(values);
    TraceChecks checks;
    // Hands the log switches back as start-up read them, like a user who never touched them, so
    // exit stores the values that were in force.
    checks.LogIniFile = support::Log.LogIniFile;
    checks.LogEvents = support::Log.LogEvents;
    writeExitSettings(Settings().MainWindowRect, checks);
    const int16_t status = support::Status;
    support::LobEnd();
    return status;
}

// Takes a bracket as a section header only at the start of the text or right after a line feed, so
// one inside a value is not counted. For "[Display]" the brackets are at 0 and 8, which gives a
// name of 8 - 0 - 1 = 7 characters. The names keep the order of the file, and a repeated section
// appears twice.
std::vector<std::string> sectionsOf(const std::string& text)
{
    std::vector<std::string> sections;
    for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1))
        if (at == 0 || text[at - 1] == '\n')
            sections.push_back(text.substr(at + 1, text.find(']', at) - at - 1));
    return sections;
}

// Gives each test its own settings folder and message sink. Tests may leave the shared settings
// and log in any state, as TearDown clears them.
class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // These are globals, so a trace switch or a changed setting would otherwise carry over
        // into the next test.
        support::zbReset();
        support::zbUnsetLogAll();
        support::LobEnd();
        Settings() = SettingsState{};
    }
    // The value of one key in the written file, through a fresh reader.
    std::string stored(const std::string& section, const std::string& key)
    {
        // A new reader has nothing in memory from the run, so the answer comes from the file
        // itself. The default "<absent>" tells a missing key from one that is present but empty.
        lumbra::platform::ProfileFile fresh;
        return fresh.getPrivateProfileString(section, key, "<absent>", "LMBR.INI");
    }
    // Both members live until after TearDown, so the resets there still run with the temporary
    // folder and the sink in place.
    TempSettingsFolder temp;
    MessageSink messages;
};

} // namespace

TEST_F(SettingsTest, FirstRunWritesEverySettingAndSecondRunReadsItBack)
{
    // There is no file yet, so every value written here is a default or comes from startupValues.
    runProgram();
    const std::string first = temp.read("LMBR.INI");
    // The order of the sections is checked as well as their names. Debug and Special are not among
    // them, so a plain first run does not create them.
    EXPECT_EQ(sectionsOf(first),
              (std::vector<std::string>{"Display", "Dialect", "Files", "Format", "View", "Print.Laser 1", "General"}));
    for (std::size_t at = first.find('\n'); at != std::string::npos; at = first.find('\n', at + 1))
        ASSERT_EQ(first[at - 1], '\r') << "every line ends with CR LF";
    EXPECT_EQ(stored("Format", "ProcSkip.Display"), "N");
    EXPECT_EQ(stored("Format", "IndentProcedureBodies"), "No");
    // Colours hold red in the low byte, then green, then blue. &H8000& is therefore green 128, and
    // &HFF0000& below is full blue.
    EXPECT_EQ(stored("Display", "Color.Foreground.Comments"), "&H8000&");
    EXPECT_EQ(stored("Display", "Color.Foreground.KeyWords"), "&HFF0000&");
    EXPECT_EQ(stored("Display", "Color.Background.Literals"), "&HFFFFFF&");
    // The five words are bold, italic, strike-through, underline and size, with -1 for true. This
    // one reads as italic at the window font size of 9.
    EXPECT_EQ(stored("Display", "FontAttr.Comments"), "0 -1 0 0 9");
    EXPECT_EQ(stored("Display", "FontName.Comments"), "<absent>") << "the screen font name is never written back";
    EXPECT_EQ(stored("Print.Laser 1", "FontAttr.KeyWords"), "-1 0 0 0 12");
    EXPECT_EQ(stored("Print.Laser 1", "FontName.Identifiers"), "Courier Prime");
    // The margins stand in the order bottom, left, right, top, so 1440 is the left one.
    EXPECT_EQ(stored("Print.Laser 1", "Margins"), "720 1440 720 720");
    EXPECT_EQ(stored("Files", "BasicExt"), "BAS");
    EXPECT_EQ(stored("Display", "CodePage"), "1252");
    EXPECT_EQ(stored("General", "Screen"), "2880 2700 23040 10800");
    EXPECT_EQ(stored("General", "Version"), "2.1");
    EXPECT_TRUE(messages.shown.empty());

    // Has to be a copy: the next run assigns over the shared settings, and a reference would
    // compare the second run with itself.
    const SettingsState firstRun = Settings();
    runProgram();
    EXPECT_EQ(temp.read("LMBR.INI"), first) << "a second run changes nothing";
    const SettingsState& second = Settings();
    EXPECT_EQ(second.ColumnSettings, firstRun.ColumnSettings);
    EXPECT_EQ(second.FormatOptions, firstRun.FormatOptions);
    EXPECT_EQ(second.IndentProcedureBodies, firstRun.IndentProcedureBodies);
    EXPECT_EQ(second.ViewOptions, firstRun.ViewOptions);
    EXPECT_EQ(second.ProcContents, firstRun.ProcContents);
    EXPECT_EQ(second.Elements, firstRun.Elements);
    EXPECT_EQ(second.HeadingOptions, firstRun.HeadingOptions);
    EXPECT_EQ(second.Margins, firstRun.Margins);
    EXPECT_EQ(second.DialectOptions, firstRun.DialectOptions);
    EXPECT_EQ(second.MainWindowRect, firstRun.MainWindowRect);
    // Joins the three extension lists to check them at once: BAS for code, FRM for forms and MAK
    // for projects.
    EXPECT_EQ(second.FileExtCode + second.FileExtForm + second.FileExtProject, "BASFRMMAK");
}

TEST_F(SettingsTest, HandEditedValuesReadAsTheirForms)
{
    // One key as a user might type it, with a function that fetches the value it should lead to. A
    // function is needed because the value is looked at after each run, not when the table is
    // built.
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* text;
        std::function<std::string()> inMemory;
        std::string expected;
    };
    // Turns a switch into a word, so that one case can check several by joining them: "onoff"
    // means the first is set and the second is not.
    const auto flag = [](bool value) { return std::string(value ? "on" : "off"); };
    const auto number = [](double value) { return formatNumber(value); };
    // Stays valid through all the runs, because runProgram assigns new contents to the shared
    // settings instead of making another object.
    SettingsState& s = Settings();
    // Some cases pin down more than the one value. LineNumbers.Print must leave the screen alone,
    // so it expects "onoff", while ProcContents in the Display section sets both outputs and
    // expects "onon". The extensions "bas vb txt" become "BASVB TXT": upper case, three characters
    // each, with short ones filled up by a blank.
    const Case cases[] = {
        {"NumberWithLetters", "Format", "IndentAmount.Print", "6abc",
         [&] { return number(s.FormatOptions[Print].IndentAmount); }, "6"},
        {"NumberWithoutDigits", "Format", "Orphan.Display", "x",
         [&] { return number(s.FormatOptions[Display].Orphan); }, "0"},
        {"EmptyYesNoIsTrue", "Format", "SeparatorBold.Display", "",
         [&] { return flag(s.FormatOptions[Display].SeparatorBold); }, "on"},
        {"LineNumbersOn", "Format", "LineNumbers.Print", "Yes",
         [&] { return flag(s.FormatOptions[Print].LineNumbers) + flag(s.FormatOptions[Display].LineNumbers); },
         "onoff"},
        {"LowerCaseNo", "Format", "ConnectControls.Print", "no",
         [&] { return flag(s.FormatOptions[Print].ConnectControls); }, "off"},
        {"IndentProcedureBodies", "Format", "IndentProcedureBodies", "Yes",
         [&] { return flag(s.IndentProcedureBodies); }, "on"},
        {"ProcSkipColumn", "Format", "ProcSkip.Display", "C",
         [&] { return std::string(1, s.FormatOptions[Display].ProcSkip); }, "C"},
        {"GreenIsNotNegative", "Display", "Color.Foreground.Identifiers", "&H8000&",
         [&] { return std::to_string(s.Elements[Identifiers].Attributes[Display].ForeColor); }, "32768"},
        {"ColourLowerCaseDigits", "Display", "Color.Background.KeyWords", "&hff&",
         [&] { return std::to_string(s.Elements[KeyWords].Attributes[Display].BackColor); }, "255"},
        {"Columns", "Display", "Columns", "3", [&] { return number(s.ColumnSettings[Display].Columns); }, "3"},
        {"SpacingWithFraction", "Display", "ColumnSpacing", "360.5",
         [&] { return number(s.ColumnSettings[Display].ColumnSpacing); }, "360.5"},
        {"FontAttrWords", "Display", "FontAttr.KeyWords", "0 0 -1 -1 14",
         [&] {
             // Shows the order of the words: "0 0 -1 -1 14" gives bold off, italic off,
             // strike-through on, underline on and size 14, joined as "offoffonon14".
             const ElementAttributes& a = s.Elements[KeyWords].Attributes[Display];
             return flag(a.FontBold) + flag(a.FontItalic) + flag(a.FontStrikeThru) + flag(a.FontUnderline) +
                    number(a.FontSize);
         },
         "offoffonon14"},
        {"ScreenFontName", "Display", "FontName.Literals", "Courier New",
         [&] { return s.Elements[Literals].Attributes[Display].FontName; }, "Courier New"},
        {"DetectLowerCaseManual", "Dialect", "Detect", "manual", [&] { return flag(s.DialectOptions.AutoDetect); },
         "off"},
        {"DetectUpperCaseManual", "Dialect", "Detect", "MANUAL", [&] { return flag(s.DialectOptions.AutoDetect); },
         "off"},
        {"DefaultDialect", "Dialect", "Default", "4", [&] { return s.DialectOptions.DefaultDialect; }, "4"},
        {"DefaultDialectSix", "Dialect", "Default", "6", [&] { return s.DialectOptions.DefaultDialect; }, "6"},
        {"IndentCaseNo", "Format", "IndentCase", "no",
         [&] { return s.Layout.IndentCase ? flag(*s.Layout.IndentCase) : "unset"; }, "off"},
        {"IndentCaseYes", "Format", "IndentCase", "Yes",
         [&] { return s.Layout.IndentCase ? flag(*s.Layout.IndentCase) : "unset"; }, "on"},
        {"DirectivesColumn0", "Format", "Directives", "column0",
         [&] {
             return std::string(s.Layout.Directives == lumbra::engine::DirectiveStyle::Column0 ? "column0" : "other");
         },
         "column0"},
        {"ExtensionsPacked", "Files", "BasicExt", "bas vb txt", [&] { return s.FileExtCode; }, "BASVB TXT"},
        {"ViewFormDefOff", "View", "FormDef.Print", "No", [&] { return flag(s.ViewOptions[Print].FormDef); }, "off"},
        {"CodePageJapanese", "Display", "CodePage", "932", [&] { return number(s.CodePage); }, "932"},
        {"CodePageOem", "Display", "CodePage", " 437", [&] { return number(s.CodePage); }, "437"},
        {"ContentsOnScreen", "Display", "ProcContents", "Yes",
         [&] { return flag(s.ProcContents[Display]) + flag(s.ProcContents[Print]); }, "onon"},
        {"WindowRect", "General", "Screen", "100 200 3000 4000",
         [&] {
             // The four numbers are left, top, width and height, not the right and bottom edges.
             const WindowRect& r = s.MainWindowRect;
             return number(r.Left) + "," + number(r.Top) + "," + number(r.Width) + "," + number(r.Height);
         },
         "100,200,3000,4000"},
        {"VBLevel", "Special", "VBLevel", "4", [&] { return s.VBLevel; }, "4"},
        {"PrinterMargins", "Print.Laser 1", "Margins", "1 2 3 4",
         [&] {
             // Four different numbers show which margin takes which place; equal ones would hide
             // two that were swapped.
             const Margins& m = s.Margins;
             return number(m.Bottom) + "," + number(m.Left) + "," + number(m.Right) + "," + number(m.Top);
         },
         "1,2,3,4"},
        {"PrinterFontAttr", "Print.Laser 1", "FontAttr.Comments", "-1 0 0 0 10",
         [&] {
             const ElementAttributes& a = s.Elements[Comments].Attributes[Print];
             return flag(a.FontBold) + flag(a.FontItalic) + number(a.FontSize);
         },
         "onoff10"},
        {"PrinterContents", "Print.Laser 1", "ProcContents", "Yes", [&] { return flag(s.ProcContents[Print]); }, "on"},
        {"PrinterHeadingOff", "Print.Laser 1", "FullFileName", "0", [&] { return flag(s.HeadingOptions.FullFileName); },
         "off"},
        {"OptionalHeading", "Print.Laser 1", "OptionalHeading", "Draft",
         [&] { return s.HeadingOptions.OptionalHeading; }, "Draft"},
        {"ErrorTrapsOff", "Debug", "DisableErrorTraps", "Yes", [&] { return flag(support::Global.ErrorTrapsEnabled); },
         "off"},
        {"FixUpTrapsOn", "Debug", "EnableFixUpTraps", "yes", [&] { return flag(support::Global.FixUpTrapsEnabled); },
         "on"},
    };
    // A run without any file puts the defaults in memory for the check that follows.
    runProgram();
    // If a default already equalled the expected value, its case would pass even when the key was
    // never read.
    for (const Case& c : cases)
        ASSERT_NE(c.inMemory(), c.expected) << c.name << ": the default must differ for the case to test anything";
    for (const Case& c : cases) {
        // The run before has filled the file with every setting. Each case starts from a file that
        // holds its one key, so all other values are defaults again.
        fs::remove(temp.folder / "LMBR.INI");
        temp.write("LMBR.INI", std::string("[") + c.section + "]\r\n" + c.key + "=" + c.text + "\r\n");
        runProgram();
        EXPECT_EQ(c.inMemory(), c.expected) << c.name;
    }
}

TEST_F(SettingsTest, ADefaultDialectTheAnalysisDoesNotKnowFallsBackToThree)
{
    // Any other dialect would stop the reading of every file that is not detected.
    for (const char* text : {"5", "4.0", "VB4", "*", "?"}) {
        // Detection is switched off here, so the default dialect is the one that counts. "4.0" and
        // "VB4" show that the text has to match exactly and is not read as a number.
        temp.write("LMBR.INI", std::string("[Dialect]\r\nDefault=") + text + "\r\nDetect=Manual\r\n");
        runProgram();
        EXPECT_EQ(Settings().DialectOptions.DefaultDialect, "3") << text;
        // The replacement also reaches the file, so the unknown dialect is gone after one run.
        EXPECT_EQ(stored("Dialect", "Default"), "3") << text;
    }
    // The counterpart: a known dialect is kept, which shows that the fallback does not simply
    // replace everything by 3.
    temp.write("LMBR.INI", "[Dialect]\r\nDefault=4\r\n");
    runProgram();
    EXPECT_EQ(Settings().DialectOptions.DefaultDialect, "4");
    // An unknown layout word leaves the choice to the dialect.
    temp.write("LMBR.INI", "[Format]\r\nIndentCase=Maybe\r\nDirectives=Left\r\n");
    runProgram();
    // Both layout fields are optional values, where empty means that the file made no choice.
    // "Maybe" must not count as a yes here, nor "Left" as a known directive style.
    EXPECT_FALSE(Settings().Layout.IndentCase.has_value());
    EXPECT_FALSE(Settings().Layout.Directives.has_value());
}

TEST_F(SettingsTest, LegacyNewPageDecidesAMissingProcSkip)
{
    // With no ProcSkip in the file, the older key decides for each output by itself: Yes becomes P
    // and No becomes N. The result is then stored under ProcSkip, which is the key that counts
    // from the next start on.
    temp.write("LMBR.INI", "[Format]\r\nNewPage.Print=Yes\r\nNewPage.Display=No\r\n");
    runProgram();
    EXPECT_EQ(Settings().FormatOptions[Print].ProcSkip, 'P');
    EXPECT_EQ(Settings().FormatOptions[Display].ProcSkip, 'N');
    EXPECT_EQ(stored("Format", "ProcSkip.Print"), "P");
    EXPECT_EQ(stored("Format", "NewPage.Print"), "Yes") << "the old key stays as it was";

    // Both keys are present and disagree: NewPage alone would give P, but the result has to be C.
    temp.write("LMBR.INI", "[Format]\r\nNewPage.Print=Yes\r\nProcSkip.Print=C\r\n");
    runProgram();
    EXPECT_EQ(Settings().FormatOptions[Print].ProcSkip, 'C') << "an existing ProcSkip wins";
}

TEST_F(SettingsTest, FontAttrSizeZeroTakesTheWindowFontSize)
{
    // Three lists that need completing. KeyWords has all five words but size 0, which is replaced
    // by the window font size of 9. Literals has the bold word alone, and Comments the same word
    // with the value 0.
    temp.write("LMBR.INI", "[Display]\r\nFontAttr.KeyWords=0 -1 0 0 0\r\nFontAttr.Literals=-1\r\n"
                           "FontAttr.Comments=0\r\n");
    runProgram();
    EXPECT_EQ(Settings().Elements[KeyWords].Attributes[Display].FontSize, 9.0F);
    EXPECT_EQ(stored("Display", "FontAttr.KeyWords"), "0 -1 0 0 9");
    // A list cut short keeps what it has and gets the rest, size included, from the element's defaults.
    EXPECT_TRUE(Settings().Elements[Literals].Attributes[Display].FontBold);
    // Only the first word came from the file. The three zeros and the 9 are the defaults of this
    // element, and the completed list is written back.
    EXPECT_EQ(stored("Display", "FontAttr.Literals"), "-1 0 0 0 9");
    // The missing second word comes from the element's own default, which is italic for comments.
    // Filling the gap with zeros would lose it.
    EXPECT_TRUE(Settings().Elements[Comments].Attributes[Display].FontItalic) << "comments keep their italic";
    EXPECT_FALSE(Settings().Elements[Comments].Attributes[Display].FontBold);
    EXPECT_EQ(stored("Display", "FontAttr.Comments"), "0 -1 0 0 9");
}

TEST_F(SettingsTest, AnotherPrinterGetsItsSectionFromTheSettingsInForce)
{
    // Creates the section of the first printer with its default values, among them a left margin
    // of 1440.
    runProgram();
    // Changed in memory only. No writer runs before the printer is switched, so the section of
    // Laser 1 keeps 1440.
    Settings().Margins.Left = 2000.0F;
    Settings().Elements[KeyWords].Attributes[Print].FontSize = 10.0F;
    Settings().PrinterName = "Other";
    // The file has no section for this printer, so one is made from the values in memory: the 2000
    // and the size 10 set above, with the rest unchanged.
    SetPrinterValuesFromINIFile();
    EXPECT_EQ(stored("Print.Other", "Margins"), "720 2000 720 720");
    EXPECT_EQ(stored("Print.Other", "FontAttr.KeyWords"), "-1 0 0 0 10");
    EXPECT_EQ(stored("Print.Laser 1", "Margins"), "720 1440 720 720") << "the first printer keeps its own";

    Settings().PrinterName = "Laser 1";
    // This printer has a section already, so now the file wins over memory and 1440 replaces the
    // 2000.
    SetPrinterValuesFromINIFile();
    EXPECT_EQ(Settings().Margins.Left, 1440.0F) << "switching back loads that printer's values";
}

TEST_F(SettingsTest, WithoutAPrinterNoPrinterSectionIsWritten)
{
    // The name is emptied along with the flag, so a section written by mistake would be called
    // just "Print.", which is the name counted below.
    StartupValues values = startupValues();
    values.PrinterAvailable = false;
    values.PrinterName.clear();
    runProgram(values);
    const std::vector<std::string> sections = sectionsOf(temp.read("LMBR.INI"));
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "Print."), 0);
    EXPECT_EQ(Settings().Elements[Comments].Attributes[Print].FontSize, 12.0F) << "the start-up defaults stay";
}

TEST_F(SettingsTest, TraceCategoriesAreSavedOnlyWhenTheLogCameFromTheSettings)
{
    // The file names no log, so the trace switches are not stored at exit either.
    runProgram();
    EXPECT_FALSE(Settings().LogOpenedAtStart);
    EXPECT_EQ(stored("Debug", "LogIniFile"), "<absent>");

    const fs::path log = temp.root / "run.log";
    // LogFile makes start-up open the log itself. LogIniFile is the only switch that is on, and it
    // has to survive the exit; the other two must then appear as No although the file did not have
    // them.
    temp.write("LMBR.INI", "[Debug]\r\nLogFile=" + log.string() + "\r\nLogIniFile=Yes\r\n");
    runProgram();
    EXPECT_TRUE(Settings().LogOpenedAtStart);
    EXPECT_TRUE(fs::exists(log));
    EXPECT_EQ(stored("Debug", "LogIniFile"), "Yes");
    EXPECT_EQ(stored("Debug", "LogEvents"), "No");
    EXPECT_EQ(stored("Debug", "LogTraceApplication"), "No");
}

TEST_F(SettingsTest, GroupWritersStoreWhatTheDialogsChanged)
{
    // Gives the file its full set of defaults first, so the writers below change existing keys as
    // they would after a dialog.
    runProgram();
    SettingsState& s = Settings();
    s.FormatOptions[Print].IndentAmount = 2;
    s.FormatOptions[Display].ProcSkip = 'P';
    s.FormatOptions[Print].ContinueHonor = false;
    s.IndentProcedureBodies = true;
    s.DialectOptions.AutoDetect = false;
    // The packed form in memory has three characters for each extension, so VB ends with a blank.
    // The file gets "BAS VB", with the names apart and the filling removed.
    s.FileExtCode = "BASVB ";
    s.CodePage = 950;
    // Full red is the low byte and is written as &HFF&; the 0x80 of blue in the next line is the
    // high one and gives &H800000&.
    s.Elements[Literals].Attributes[Display].ForeColor = Rgb(255, 0, 0);
    s.Elements[Literals].Attributes[Print].BackColor = Rgb(0, 0, 0x80);
    // Each writer covers one group, and the changes above touch all five groups. The printer
    // colours go to the section of the printer in use, not to Display.
    writeFormatSettings();
    writeDialectSettings();
    writeFileExtSettings();
    writeColorSettings();
    writeCodePage();
    EXPECT_EQ(stored("Format", "IndentAmount.Print"), "2");
    EXPECT_EQ(stored("Display", "CodePage"), "950");
    EXPECT_EQ(stored("Format", "ProcSkip.Display"), "P");
    EXPECT_EQ(stored("Format", "ContinueHonor.Print"), "No");
    EXPECT_EQ(stored("Format", "IndentProcedureBodies"), "Yes");
    EXPECT_EQ(stored("Dialect", "Detect"), "MANUAL");
    EXPECT_EQ(stored("Files", "BasicExt"), "BAS VB");
    EXPECT_EQ(stored("Display", "Color.Foreground.Literals"), "&HFF&");
    EXPECT_EQ(stored("Print.Laser 1", "Color.Background.Literals"), "&H800000&");

    // A run from the file alone shows that what was written is also understood when read, down to
    // the blank after VB.
    runProgram();
    EXPECT_EQ(Settings().FormatOptions[Print].IndentAmount, 2);
    EXPECT_FALSE(Settings().FormatOptions[Print].ContinueHonor);
    EXPECT_EQ(Settings().FileExtCode, "BASVB ");
    EXPECT_EQ(Settings().CodePage, 950);
    EXPECT_EQ(Settings().Elements[Literals].Attributes[Print].BackColor, Rgb(0, 0, 0x80));
}

TEST_F(SettingsTest, ACodePageTheProgramDoesNotOfferIsShownAsWindows1252)
{
    // The numbers fail for different reasons: two are plain code pages outside the offered ones,
    // one has a fraction, one is negative, and the last is no number at all. Unlike the default
    // dialect, the stored text is not replaced by the value in use.
    for (const char* text : {"65001", "1200", "932.5", "-932", "Shift_JIS"}) {
        fs::remove(temp.folder / "LMBR.INI");
        temp.write("LMBR.INI", std::string("[Display]\r\nCodePage=") + text + "\r\n");
        Settings().CodePage = 936;
        runProgram();
        EXPECT_EQ(Settings().CodePage, 1252) << text;
        EXPECT_EQ(stored("Display", "CodePage"), text) << "the file keeps what the user wrote";
    }
}

TEST_F(SettingsTest, AnUnwritableSettingsFolderGivesOneClearMessage)
{
    // A plain file stands where a folder is needed, so nothing can be created below it. This also
    // works for root, whom folder permissions would not stop.
    std::ofstream(temp.root / "blocker") << "a file where the settings folder should be";
    ::setenv("XDG_CONFIG_HOME", (temp.root / "blocker" / "config").c_str(), 1);
    const int16_t status = runProgram();
    // Start-up and exit both have settings to store, but the user is told once and not for each
    // attempt.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("LMBR.INI cannot be written."), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(status, 0) << "the program goes on";
    EXPECT_EQ(Settings().FormatOptions[Print].IndentAmount, 4) << "the defaults are in force";
}

TEST_F(SettingsTest, AFullDiskLeavesTheOldFileWhole)
{
    const std::string old = "[Format]\r\nIndentAmount.Print=3\r\n";
    temp.write("LMBR.INI", old);
    // The limit on file size stands in for a full disk. The old limit is kept because the change
    // holds for the whole process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the program can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // The old text has 32 bytes: 10 for the section line and 22 for the key. Any file with the
    // missing defaults added is longer. Only the soft limit is lowered, so it can be raised again
    // without special rights.
    limit.rlim_cur = old.size(); // any longer file cannot be written
    setrlimit(RLIMIT_FSIZE, &limit);
    runProgram();
    // Put back before the checks, since the limit would also hold for whatever the test program
    // writes next.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The attempt to write has to leave the earlier contents complete, neither cut off nor partly
    // replaced.
    EXPECT_EQ(temp.read("LMBR.INI"), old);
    EXPECT_EQ(messages.shown.size(), 1u);
    // Reading was never blocked, so the 3 from the file is in force and not the default of 4.
    EXPECT_EQ(Settings().FormatOptions[Print].IndentAmount, 3);
}

TEST_F(SettingsTest, AnUnreadableSettingsFileIsToldOnceAndKeptByteForByte)
{
    const std::string old = "[Display]\r\nColumns=3\r\n; my own notes\r\n";
    temp.write("LMBR.INI", old);
    const fs::path file = temp.folder / "LMBR.INI";
    // Lets the other user pass through the root folder to reach the settings folder, without being
    // able to list it.
    fs::permissions(temp.root, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    lumbra::testing::giveToUnprivileged(temp.folder);
    lumbra::testing::giveToUnprivileged(file);
    // Root may read a file whatever its permissions say, so the run below happens under an
    // unprivileged user. Writing stays allowed, so only the program itself can keep the old
    // contents from being overwritten.
    fs::permissions(file, fs::perms::owner_write); // writable, not readable
    const int faults = lumbra::testing::runUnprivileged([&] {
        // A reader made inside the unprivileged run, so nothing that temp.profile already holds
        // can stand in for the failed read.
        lumbra::platform::ProfileFile profile;
        lumbra::platform::services().profile = &profile;
        runProgram();
        Settings().FormatOptions[Print].IndentAmount = 2;
        // The values in memory are defaults at this point. Storing them now would destroy settings
        // that the program was never able to see.
        writeFormatSettings(); // a dialog's OK later in the session
        // The local reader ends with this function, so the shared pointer must go back to the one
        // that lives on.
        lumbra::platform::services().profile = &temp.profile;
        int result = 0;
        // Faults are collected as bits: 1, 2 and 4 can be told apart in the returned number. The
        // count is checked first because the text of the first message may only be looked at when
        // there is one.
        if (messages.shown.size() != 1)
            result |= 1;
        else if (messages.shown[0].text.find("LMBR.INI cannot be read.") == std::string::npos ||
                 messages.shown[0].text.find("built-in settings are in use") == std::string::npos)
            result |= 2;
        // The file says 3 and the default is 1, so a 1 shows that the built-in value is in use.
        if (Settings().ColumnSettings[Display].Columns != 1)
            result |= 4;
        return result;
    });
    EXPECT_EQ(faults, 0) << "1: not one message; 2: not the read message; 4: not the defaults";
    // Gives the right to read back, as the comparison needs it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(temp.read("LMBR.INI"), old);
}

TEST_F(SettingsTest, OneStartUpAndOneDialogWriteTheFileOnceEach)
{
    runProgram();
    // The count runs on through the test, so the later expectations are totals: still 2 after the
    // second run, then 3 after the dialog.
    EXPECT_EQ(temp.profile.filesWritten(), 2) << "start-up, then exit";
    runProgram();
    EXPECT_EQ(temp.profile.filesWritten(), 2) << "a later start writes nothing that is already there";

    Settings().Elements[Comments].Attributes[Display].FontSize = 11.0F;
    Settings().Elements[Comments].Attributes[Print].FontSize = 10.0F;
    // The two changed sizes belong to different sections, yet both go out in one write of the
    // file.
    writeFontSettings();
    EXPECT_EQ(temp.profile.filesWritten(), 3);
    EXPECT_EQ(stored("Display", "FontAttr.Comments"), "0 -1 0 0 11");
    EXPECT_EQ(stored("Print.Laser 1", "FontAttr.Comments"), "0 -1 0 0 10");
}

TEST_F(SettingsTest, AKeyLockedByAnotherProgramIsToldWithTheLock)
{
    temp.write("LMBR.INI", "[Format]\r\nIndentAmount.Print=3\r\n");
    // Keeps the wait for the lock short, as it will not be released during the run.
    temp.profile.setLockTimeout(20);
    // A lock taken with flock belongs to the open file, not to the process. Holding it through a
    // descriptor of its own therefore shuts out the program's own attempt, even from within the
    // same process.
    const int held = ::open((temp.folder / "LMBR.INI.lock").c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    runProgram();
    ::close(held);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("cannot be written."), std::string::npos);
    // Naming the lock file lets the user find out what holds the settings.
    EXPECT_NE(messages.shown[0].text.find("LMBR.INI.lock"), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(temp.read("LMBR.INI"), "[Format]\r\nIndentAmount.Print=3\r\n");
}

TEST_F(SettingsTest, NumbersInTheFileIgnoreTheLocale)
{
    // In this locale the C library takes a comma as the decimal sign, so a conversion that follows
    // the locale would cut 360.5 down to 360.
    lumbra::testing::GermanLocale german;
    if (!german.active())
        GTEST_SKIP() << "no German locale and no localedef to make one";
    temp.write("LMBR.INI", "[Display]\r\nColumnSpacing=360.5\r\n");
    StartupValues values = startupValues();
    // Chosen to give fractions in the window values: a tenth is 1570.909 and 80 percent is
    // 12567.27. Whole numbers would look the same in any locale.
    values.ScreenWidth = 15709.09F;
    runProgram(values);
    EXPECT_EQ(Settings().ColumnSettings[Display].ColumnSpacing, 360.5F);
    EXPECT_EQ(stored("General", "Screen"), "1570.909 2700 12567.27 10800");
    EXPECT_EQ(formatNumber(8.25), "8.25");
    EXPECT_EQ(parseNumber("10.5"), 10.5);
    EXPECT_EQ(parseNumber("10,5"), 10.0) << "a comma ends the number, as everywhere";
}

TEST(SettingsValues, ColoursAndNumbersInTheirTextForms)
{
    EXPECT_EQ(formatColor(White), "&HFFFFFF&");
    EXPECT_EQ(formatColor(0), "&H0&");
    EXPECT_EQ(parseColor("&H8000&"), 32768u);
    // All 32 bits have to come through; a signed type in between could turn this into -1 or cut it
    // short.
    EXPECT_EQ(parseColor("&HFFFFFFFF&"), 0xFFFFFFFFu);
    EXPECT_EQ(parseColor("255"), 255u) << "a decimal colour";
    EXPECT_EQ(formatNumber(720), "720");
    EXPECT_EQ(formatNumber(-1), "-1");
    EXPECT_EQ(formatNumber(8.25), "8.25");
    EXPECT_EQ(formatNumber(1234567.0), "1234567");
    // Leading blanks are skipped, and the number ends at the first character that cannot belong to
    // it.
    EXPECT_EQ(parseNumber("  12.5cm"), 12.5);
    EXPECT_EQ(parseNumber("-3"), -3.0);
    EXPECT_EQ(parseNumber("1e3"), 1000.0);
    // An E without digits after it is no exponent, so the 12 before it stands.
    EXPECT_EQ(parseNumber("12E"), 12.0);
    EXPECT_EQ(parseNumber("abc"), 0.0);
    EXPECT_EQ(parseInteger("99999"), 32767) << "held within 16 bits";
    // Each extension takes three characters: "vb" gets a blank and "text" loses its last letter.
    // Unpacking removes the blank, but the lost letter does not come back.
    EXPECT_EQ(packExtensions({"bas", "vb", "text"}), "BASVB TEX");
    EXPECT_EQ(unpackExtensions("BASVB TEX"), (std::vector<std::string>{"BAS", "VB", "TEX"}));
}

namespace {

// The written settings file against tests/documents/reference/NAME; with
// LUMBRA_UPDATE_REFERENCE set the reference is rewritten instead (review the diff).
void expectReferenceFile(const std::string& written, const std::string& name)
{
    const fs::path reference = fs::path(LUMBRA_TESTS_DIR) / "documents" / "reference" / name;
    // In this mode nothing is compared and the test passes, whatever was written.
    if (std::getenv("LUMBRA_UPDATE_REFERENCE") != nullptr) {
        std::ofstream(reference, std::ios::binary) << written;
        return;
    }
    // Opened as binary, so the CR LF line ends are compared too.
    std::ifstream in(reference, std::ios::binary);
    // A failed ASSERT leaves only this function; the calling test goes on to its next file.
    ASSERT_TRUE(in) << "missing reference " << reference;
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, expected) << "LMBR.INI differs from " << reference;
}

} // namespace

// Byte for byte: the order of sections and keys a first start-up writes, and
// the value forms of every writer, are what older files and users' scripts know.
TEST_F(SettingsTest, TheWrittenFileIsByteForByteTheKnownOne)
{
    runProgram();
    expectReferenceFile(temp.read("LMBR.INI"), "fresh.INI");

    // Without this the second run would extend the first file instead of making a new one.
    fs::remove(temp.folder / "LMBR.INI");
    StartupValues pdf = startupValues();
    pdf.PrinterName = lumbra::platform::BuiltInPdfPrinterName;
    runProgram(pdf);
    expectReferenceFile(temp.read("LMBR.INI"), "fresh_pdf.INI");

    // Every group changed away from its default, then every writer once.
    SettingsState& s = Settings();
    // Filled by position, so the meaning depends on the order of the members. Adding or moving one
    // in the struct changes what these values set.
    s.FormatOptions[Display] = {false, false, false, false, 2, 3, false, true, 'C', true};
    s.FormatOptions[Print].ProcSkip = 'P';
    s.IndentProcedureBodies = true;
    s.Layout = {true, lumbra::engine::DirectiveStyle::Column0};
    s.ViewOptions[Print] = {false, false};
    // Elements are numbered from 1. The number goes into the colours, so two elements that were
    // mixed up would show: the first has the screen background Rgb(1, 2, 1), which is written as
    // &H10201&.
    for (int element = 1; element <= ElementCount; ++element) {
        ElementAttributes& screen = s.Elements[element].Attributes[Display];
        screen.BackColor = Rgb(1, 2, static_cast<uint32_t>(element));
        screen.FontName = "Screen Face";
        screen.FontUnderline = true;
        screen.FontSize = 10.5F;
        ElementAttributes& printer = s.Elements[element].Attributes[Print];
        printer.ForeColor = Rgb(static_cast<uint32_t>(element), 0, 0);
        printer.FontName = "Printer Face";
        printer.FontStrikeThru = true;
    }
    s.ColumnSettings[Print] = {2, false, 360.5F, 5000.0F};
    s.HeadingOptions = {false, false, false, false, false, "Draft copy"};
    // The fraction checks that margins are not rounded on their way to the file.
    s.Margins = {100.0F, 200.0F, 300.0F, 400.25F};
    s.ProcContents[Print] = true;
    s.CodePage = 437;
    s.DialectOptions = {false, "4", "?"};
    s.FileExtCode = "BASTXT";
    s.FileExtForm = "FRM";
    s.FileExtProject = "MAKVBP";
    s.PdfFolder = "/tmp/out";
    s.OpenFolder = "/home/user/vb";
    // The writers work on the file left by the run with the PDF printer. New keys are added as
    // they come, so another order of these calls can change the bytes of the result.
    writeFormatSettings();
    writeViewSettings();
    writeColorSettings();
    writeFontSettings();
    writePageLayoutSettings();
    writeOptionalHeading();
    writePrintContents();
    writeCodePage();
    writeDialectSettings();
    writeFileExtSettings();
    writeChosenPrinter("Laser 2");
    writePdfFolder();
    writeOpenFolder();
    writePaperSetting(lumbra::platform::BuiltInPdfPrinterName, {"A4", true});
    writeExitSettings({10, 20, 3000, 4000.5F}, TraceChecks{});
    expectReferenceFile(temp.read("LMBR.INI"), "writers.INI");

    // A hand-edited file: which keys start-up writes back in its own form, and
    // where the missing ones go.
    fs::remove(temp.folder / "LMBR.INI");
    // The values are understood but are not in the form the writers use. 360.0 would be written as
    // 360 and the colour 255 as &HFF&, the yes and no words differ in case, and Margins and
    // FontAttr hold only the first number of their lists.
    temp.write("LMBR.INI", "[Display]\r\nColumnSeparator=no\r\nColumnSpacing=360.0\r\nProcContents=yes\r\n"
                           "Color.Foreground.Comments=255\r\nFontAttr.KeyWords=1\r\nCodePage=932.0\r\n"
                           "[Dialect]\r\nDetect=manual\r\n[Format]\r\nConnectControls.Display=yes\r\n"
                           "SeparatorBold.Print=no\r\nNewPage.Display=yes\r\nIndentCase=YES\r\n"
                           "IndentProcedureBodies=yes\r\n[View]\r\nCode.Print=no\r\n"
                           "[Print.Laser 1]\r\nFileDate=no\r\nColumnSeparator=yes\r\nMargins=100\r\n"
                           "Orientation=landscape\r\n");
    runProgram();
    expectReferenceFile(temp.read("LMBR.INI"), "hand_edited.INI");
}
