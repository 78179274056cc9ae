#include "documents/settings.h"

#include "documents/settings_io.h"
#include "documents/settings_values.h"
#include "platform/ascii.h"
#include "platform/printer.h"
#include "support/code_page.h"
#include "support/global.h"
#include "support/inifile.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <algorithm>
#include <cctype>

namespace lumbra::documents {

using namespace settings_io;

namespace {

// Built-in screen defaults of one element: its foreground and its font flags.
struct ElementDefault {
    uint32_t foreColor;
    const char* fontFlags;  // Bold Italic StrikeThru Underline
    bool bold;
    bool italic;
};

ElementDefault elementDefault(int element)
{
    switch (element) {
    case Comments:
        return {Rgb(0, 128, 0), "0 -1 0 0", false, true};
    case KeyWords:
        return {Rgb(0, 0, 255), "-1 0 0 0", true, false};
    case PageHeads:
        return {Black, "-1 0 0 0", true, false};
    default:
        return {Black, "0 0 0 0", false, false};
    }
}

std::string mediumKey(const char* key, int medium)
{
    return std::string(key) + "." + MediumName(medium);
}

std::string elementKey(const char* key, int element)
{
    return std::string(key) + "." + ElementName(element);
}

std::string fileName()
{
    return Settings().SettingsFileName;
}

std::vector<std::string> splitBlanks(const std::string& text)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

bool wordsEmpty(const std::vector<std::string>& words)
{
    return words.empty() || words.front().empty();
}

// Word i (0-based) as a number, or the fallback when the list is shorter.
float wordOr(const std::vector<std::string>& words, std::size_t i, float fallback)
{
    return i < words.size() && !words[i].empty() ? static_cast<float>(parseNumber(words[i])) : fallback;
}

void readDisplayColumns()
{
    ColumnSettings& display = Settings().ColumnSettings[Display];
    display.Columns = parseInteger(textRead("Display", "Columns", "1"));
    display.ColumnSeparator = logicalRead("Display", "ColumnSeparator", true, WriteBack::WhenTrue);
    display.ColumnSpacing = static_cast<float>(parseNumber(textRead("Display", "ColumnSpacing", "720")));
    display.ColumnWidth = static_cast<float>(parseNumber(textRead("Display", "ColumnWidth", "0")));
    Settings().ColumnSettings[Print] = ColumnSettings{};
}

void readDialect()
{
    DialectOptions& dialect = Settings().DialectOptions;
    dialect.DefaultDialect = textRead("Dialect", "Default", "3");
    // The analysis knows only its dialects; any other (hand-edited) value would stop every reading.
    if (!engine::IsDialectCode(dialect.DefaultDialect)) {
        dialect.DefaultDialect = "3";
        store("Dialect", "Default", dialect.DefaultDialect);
    }
    dialect.AutoDetect = platform::equalsIgnoringCase(textRead("Dialect", "Detect", "Auto"), "AUTO");
}

// [Format] IndentCase (Yes / No) and Directives (Indent / Column0); any other
// value, like none, leaves the choice to the dialect.
LayoutOptions readLayout()
{
    LayoutOptions layout;
    const std::string indentCase = platform::upperAscii(textRead("Format", "IndentCase", ""));
    if (indentCase == "YES" || indentCase == "NO")
        layout.IndentCase = indentCase == "YES";
    const std::string directives = platform::upperAscii(textRead("Format", "Directives", ""));
    if (directives == "INDENT")
        layout.Directives = engine::DirectiveStyle::Indent;
    else if (directives == "COLUMN0")
        layout.Directives = engine::DirectiveStyle::Column0;
    return layout;
}

std::string readExtensions(const char* key, const char* defaultExtension)
{
    std::vector<std::string> words = wordsRead("Files", key);
    if (wordsEmpty(words)) {
        words = {defaultExtension};
        storeWords("Files", key, words);
    }
    return packExtensions(words);
}

// ProcSkip of a medium; an older file has only the yes/no NewPage key.
char readProcSkip(int medium)
{
    const std::string key = mediumKey("ProcSkip", medium);
    std::string value;
    support::IfbGetStringPrivate("Format", key, "", value, fileName());
    if (value.empty()) {
        const bool newPage = support::IfbGetLogicalPrivate("Format", mediumKey("NewPage", medium), false, fileName());
        value = newPage ? "P" : "N";
        store("Format", key, value);
    }
    return value.front();
}

void readFormat(int medium)
{
    FormatOptions& format = Settings().FormatOptions[medium];
    const auto yes = [&](const char* key) {
        return logicalRead("Format", mediumKey(key, medium), true, WriteBack::WhenTrue);
    };
    format.ConnectControls = yes("ConnectControls");
    format.ContinueGenerate = yes("ContinueGenerate");
    format.ContinueHonor = yes("ContinueHonor");
    format.Separator = yes("Separator");
    format.SeparatorBold = logicalRead("Format", mediumKey("SeparatorBold", medium), false, WriteBack::WhenFalse);
    format.ProcSkip = readProcSkip(medium);
    format.IndentAmount = parseInteger(textRead("Format", mediumKey("IndentAmount", medium), "4"));
    format.Indent = yes("Indent");
    format.Orphan = parseInteger(textRead("Format", mediumKey("Orphan", medium), "1"));
    format.LineNumbers = logicalRead("Format", mediumKey("LineNumbers", medium), false, WriteBack::WhenFalse);
}

void readScreenFontAttr(int element, ElementAttributes& attributes, const StartupValues& values)
{
    const std::string key = elementKey("FontAttr", element);
    std::vector<std::string> words = wordsRead("Display", key);
    if (wordsEmpty(words)) {
        const std::string text =
            std::string(elementDefault(element).fontFlags) + " " + formatNumber(values.DefaultWindowFontSize);
        store("Display", key, text);
        words = splitBlanks(text);
    } else {
        // A list cut short by hand keeps the element's own flags for the words it lacks.
        const std::vector<std::string> flags = splitBlanks(elementDefault(element).fontFlags);
        for (std::size_t i = words.size(); i < flags.size(); ++i)
            words.push_back(flags[i]);
        words.resize(std::max<std::size_t>(words.size(), 5), "0");
        if (words[4] == "0") {
            words[4] = formatNumber(values.DefaultWindowFontSize);
            storeWords("Display", key, words);
        }
    }
    applyFontAttr(words, attributes);
}

void readElement(int element, const StartupValues& values)
{
    Element& entry = Settings().Elements[element];
    entry.Name = ElementName(element);
    ElementAttributes& screen = entry.Attributes[Display];
    const ElementDefault built = elementDefault(element);
    screen.BackColor = parseColor(textRead("Display", elementKey("Color.Background", element), formatColor(White)));
    screen.ForeColor =
        parseColor(textRead("Display", elementKey("Color.Foreground", element), formatColor(built.foreColor)));
    support::IfbGetStringPrivate("Display", elementKey("FontName", element), values.DefaultWindowFontName,
                                 screen.FontName, fileName());
    readScreenFontAttr(element, screen, values);

    ElementAttributes& printer = entry.Attributes[Print];
    printer.BackColor = White;
    printer.ForeColor = built.foreColor;
    printer.FontName = values.DefaultPrinterFontName;
    printer.FontBold = built.bold;
    printer.FontItalic = built.italic;
    printer.FontStrikeThru = false;
    printer.FontUnderline = false;
    printer.FontSize = 12.0F;
}

void readView(int medium)
{
    ViewOptions& view = Settings().ViewOptions[medium];
    view.Code = logicalRead("View", mediumKey("Code", medium), true, WriteBack::WhenTrue);
    view.FormDef = logicalRead("View", mediumKey("FormDef", medium), true, WriteBack::WhenTrue);
}

void readWindowRect(const StartupValues& values)
{
    const float defaults[4] = {values.ScreenWidth / 10, values.ScreenHeight / 6, values.ScreenWidth * 4 / 5,
                               values.ScreenHeight * 2 / 3};
    const std::string defaultText = formatNumber(defaults[0]) + " " + formatNumber(defaults[1]) + " " +
                                    formatNumber(defaults[2]) + " " + formatNumber(defaults[3]);
    const std::vector<std::string> words = wordsRead("General", "Screen", defaultText);
    WindowRect& rect = Settings().MainWindowRect;
    rect.Left = wordOr(words, 0, defaults[0]);
    rect.Top = wordOr(words, 1, defaults[1]);
    rect.Width = wordOr(words, 2, defaults[2]);
    rect.Height = wordOr(words, 3, defaults[3]);
}

}  // namespace

std::string printerSection()
{
    return "Print." + Settings().PrinterName;
}

std::string pdfPrinterSection()
{
    return std::string("Print.") + platform::BuiltInPdfPrinterName;
}

std::string chosenPrinterSetting()
{
    std::string name;
    support::IfbGetStringPrivate("General", "Printer", "", name, fileName());
    return name;
}

void readStartupSettingsDebug()
{
    support::TraceScope trace(support::Log.LogTraceApp, "ReadStartupSettingsDebug");
    SettingsState& settings = Settings();
    settings.SettingsFileName = std::string(ApplicationShortName) + ".INI";
    const std::string& file = settings.SettingsFileName;
    reportUnreadableFile();

    if (support::IfbGetLogicalPrivate("Debug", "DisableErrorTraps", false, file))
        support::zbDisableErrorTraps();
    if (support::IfbGetLogicalPrivate("Debug", "EnableFixUpTraps", false, file))
        support::zbEnableFixUpTraps();

    std::string logFile;
    support::IfbGetStringPrivate("Debug", "LogFile", "<none>", logFile, file);
    settings.LogOpenedAtStart = false;
    if (logFile != "<none>") {
        try {
            support::LobOpen(logFile, "S");
            settings.LogOpenedAtStart = true;
        } catch (const support::PlatformError& failure) {
            // Ending here would end every later start as well; the lines stay queued instead.
            support::ShowMessage("The log file could not be opened." + std::string(support::LineBreak) + failure.text,
                                 platform::MessageIcon::Exclamation);
        }
    }
    if (!settings.LogOpenedAtStart)
        support::LobSetQueueing(-1);

    if (support::IfbGetLogicalPrivate("Debug", "LogEvents", false, file))
        support::zbSetLogEvents();
    if (support::IfbGetLogicalPrivate("Debug", "LogIniFile", false, file))
        support::zbSetLogIniFile();
    if (support::IfbGetLogicalPrivate("Debug", "LogMiscellaneous", false, file))
        support::zbSetLogDebug();
    if (!support::IfbGetLogicalPrivate("Debug", "LogTraceApplication", false, file))
        support::zbUnsetLogTraceApp();
    if (support::IfbGetLogicalPrivate("Debug", "LogTracePackages", false, file))
        support::zbSetLogTracePackage();
}

namespace {

// A code page the program does not offer is shown as the default one.
int readCodePage()
{
    const double number = parseNumber(textRead("Display", "CodePage", formatNumber(support::DefaultCodePage)));
    const int codePage = static_cast<int>(number);
    return number == codePage && support::FindCodePage(codePage) != nullptr ? codePage : support::DefaultCodePage;
}

}  // namespace

void readStartupSettings(const StartupValues& values)
{
    support::TraceScope trace(support::Log.LogTraceApp, "ReadStartupSettings");
    const SettingsWriteBatch batch;
    SettingsState& settings = Settings();
    settings.PrinterAvailable = values.PrinterAvailable;
    settings.PrinterName = values.PrinterName;
    settings.PrinterDevice = values.PrinterDevice;

    readDisplayColumns();
    readDialect();
    settings.FileExtCode = readExtensions("BasicExt", "BAS");
    settings.FileExtForm = readExtensions("FormExt", "FRM");
    settings.FileExtProject = readExtensions("ProjectExt", "MAK");
    readFormat(Display);
    readFormat(Print);
    settings.IndentProcedureBodies = logicalRead("Format", "IndentProcedureBodies", false, WriteBack::WhenFalse);
    settings.Layout = readLayout();

    settings.HeadingOptions = HeadingOptions{};
    support::IfbGetStringPrivate(printerSection(), "OptionalHeading", "", settings.HeadingOptions.OptionalHeading,
                                 fileName());

    for (int element = 1; element <= ElementCount; ++element)
        readElement(element, values);

    settings.Margins = Margins{};
    const bool contents = logicalRead("Display", "ProcContents", false, WriteBack::WhenFalse);
    settings.ProcContents[Display] = contents;
    settings.ProcContents[Print] = contents;
    readView(Display);
    readView(Print);
    settings.CodePage = readCodePage();

    SetPrinterValuesFromINIFile();
    readWindowRect(values);
    // Like the other [General] keys, written when it is set, not at start-up.
    support::IfbGetStringPrivate("General", "OpenFolder", "", settings.OpenFolder, fileName());
    support::IfbGetStringPrivate("Special", "VBLevel", "", settings.VBLevel, fileName());
}

void SetPrinterValuesFromINIFile()
{
    support::TraceScope trace(support::Log.LogTraceApp, "SetPrinterValuesFromINIFile");
    SettingsState& settings = Settings();
    // Print Setup shows the PDF printer's folder whatever printer is current;
    // the key is written back only into the current printer's own section.
    support::IfbGetStringPrivate(pdfPrinterSection(), "PdfFolder", "", settings.PdfFolder, fileName());
    if (!settings.PrinterAvailable)
        return;
    const SettingsWriteBatch batch;
    const std::string section = printerSection();
    if (section == pdfPrinterSection())
        settings.PdfFolder = textRead(section, "PdfFolder", settings.PdfFolder);

    ColumnSettings& columns = settings.ColumnSettings[Print];
    columns.Columns = parseInteger(textRead(section, "Columns", formatNumber(columns.Columns)));
    columns.ColumnSeparator = logicalRead(section, "ColumnSeparator", columns.ColumnSeparator, WriteBack::Always);
    columns.ColumnSpacing =
        static_cast<float>(parseNumber(textRead(section, "ColumnSpacing", formatNumber(columns.ColumnSpacing))));
    columns.ColumnWidth =
        static_cast<float>(parseNumber(textRead(section, "ColumnWidth", formatNumber(columns.ColumnWidth))));

    for (int element = 1; element <= ElementCount; ++element) {
        ElementAttributes& printer = settings.Elements[element].Attributes[Print];
        printer.BackColor = parseColor(textRead(section, elementKey("Color.Background", element),
                                                formatColor(printer.BackColor)));
        printer.ForeColor = parseColor(textRead(section, elementKey("Color.Foreground", element),
                                                formatColor(printer.ForeColor)));
        printer.FontName = textRead(section, elementKey("FontName", element), printer.FontName);
        const std::string key = elementKey("FontAttr", element);
        const std::vector<std::string> words = wordsRead(section, key);
        if (wordsEmpty(words))
            store(section, key, formatFontAttr(printer));
        else
            applyFontAttr(words, printer);
    }

    HeadingOptions& headings = settings.HeadingOptions;
    headings.FileDate = logicalRead(section, "FileDate", headings.FileDate, WriteBack::Always);
    headings.FileName = logicalRead(section, "FileName", headings.FileName, WriteBack::Always);
    headings.FullFileName = logicalRead(section, "FullFileName", headings.FullFileName, WriteBack::Always);
    headings.PrintDate = logicalRead(section, "PrintDate", headings.PrintDate, WriteBack::Always);
    headings.OptionalHeading = textRead(section, "OptionalHeading", headings.OptionalHeading);
    headings.ProcName = logicalRead(section, "ProcName", headings.ProcName, WriteBack::Always);

    Margins& margins = settings.Margins;
    const std::vector<std::string> words = wordsRead(section, "Margins");
    if (wordsEmpty(words)) {
        storeWords(section, "Margins",
                   {formatNumber(margins.Bottom), formatNumber(margins.Left), formatNumber(margins.Right),
                    formatNumber(margins.Top)});
    } else {
        margins.Bottom = wordOr(words, 0, margins.Bottom);
        margins.Left = wordOr(words, 1, margins.Left);
        margins.Right = wordOr(words, 2, margins.Right);
        margins.Top = wordOr(words, 3, margins.Top);
    }

    settings.ProcContents[Print] = logicalRead(section, "ProcContents", settings.ProcContents[Print], WriteBack::Always);

    // The paper is the printer's own: a missing key is its default size, upright.
    support::IfbGetStringPrivate(section, "PaperSize", "", settings.PaperSize, fileName());
    store(section, "PaperSize", settings.PaperSize);
    settings.Landscape = isLandscape(textRead(section, "Orientation", platform::PortraitOrientation));
}

void WritePrinterFontAttrsToINIFile()
{
    support::TraceScope trace(support::Log.LogTraceApp, "WritePrinterFontAttrsToINIFile");
    const SettingsWriteBatch batch;
    const std::string section = printerSection();
    for (int element = 1; element <= ElementCount; ++element) {
        const ElementAttributes& printer = Settings().Elements[element].Attributes[Print];
        store(section, elementKey("Color.Background", element), formatColor(printer.BackColor));
        store(section, elementKey("FontAttr", element), formatFontAttr(printer));
        store(section, elementKey("FontName", element), printer.FontName);
        store(section, elementKey("Color.Foreground", element), formatColor(printer.ForeColor));
    }
}

SettingsWriteBatch::SettingsWriteBatch()
{
    support::IfbBeginWrites();
}

SettingsWriteBatch::~SettingsWriteBatch()
{
    // A refused write is reported by endWrites; what else could fail here (the
    // settings-file module ended meanwhile) must not escape a destructor.
    try {
        endWrites();
    } catch (...) {
    }
}

}  // namespace lumbra::documents
