/*
 * The shared Settings() record is filled from the settings file at start-up, and the current
 * printer's section is loaded on top of it. readStartupSettingsDebug sets the file name and
 * prepares the log before readStartupSettings goes through the remaining groups. That function
 * first puts defaults into the Print values, since SetPrinterValuesFromINIFile takes whatever is
 * in memory as the fallback for keys the printer's section lacks. This makes the order of the
 * steps matter. Values found missing or unusable are often written back during the reading, and
 * SettingsWriteBatch scopes gather those writes.
 */
#include "documents/settings.h"

#include "documents/settings_io.h"
#include "documents/settings_keys.h"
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
    const char* fontFlags; // Bold Italic StrikeThru Underline
    // bold and italic repeat the first two words of fontFlags, where -1 means on. The screen reads
    // the text and the printer defaults use these booleans, so both forms must be changed
    // together.
    bool bold;
    bool italic;
};

// Only comments, keywords and page heads differ from plain black text; every other element takes
// the default case.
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

std::vector<std::string> splitBlanks(const std::string& text)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        // For the last word find returns npos, and min turns that into the text's length.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        // Runs of blanks give no empty words: "-1", two blanks and "0" yield two words.
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

bool wordsEmpty(const std::vector<std::string>& words)
{
    // A list whose first word is empty counts as missing, so callers replace it with defaults.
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
    const keys::Place place{Display};
    display.Columns = keys::load(keys::Columns, place);
    display.ColumnSeparator = keys::load(keys::ColumnSeparator, place);
    display.ColumnSpacing = keys::load(keys::ColumnSpacing, place);
    display.ColumnWidth = keys::load(keys::ColumnWidth, place);
    // The printer's columns go back to their defaults here. They stay so without a printer;
    // otherwise they are the fallbacks when its section is loaded.
    Settings().ColumnSettings[Print] = ColumnSettings{};
}

void readDialect()
{
    DialectOptions& dialect = Settings().DialectOptions;
    dialect.DefaultDialect = keys::load(keys::DefaultDialect);
    // The analysis knows only its dialects; any other (hand-edited) value would stop every reading.
    if (!engine::IsDialectCode(dialect.DefaultDialect)) {
        dialect.DefaultDialect = keys::DefaultDialect.builtIn();
        keys::save(keys::DefaultDialect, dialect.DefaultDialect);
    }
    // Only the automatic keyword, in any case, switches detection on; every other text means
    // manual.
    dialect.AutoDetect =
        platform::equalsIgnoringCase(keys::loadText(keys::Detect, {}, keys::Detect.defaultText), keys::DetectAuto);
}

// [Format] IndentCase (Yes / No) and Directives (Indent / Column0); any other
// value, like none, leaves the choice to the dialect.
LayoutOptions readLayout()
{
    LayoutOptions layout;
    const std::string indentCase = keys::loadText(keys::IndentCase, {}, "");
    if (platform::equalsIgnoringCase(indentCase, keys::IndentCaseYes))
        layout.IndentCase = true;
    else if (platform::equalsIgnoringCase(indentCase, keys::IndentCaseNo))
        layout.IndentCase = false;
    const std::string directives = keys::loadText(keys::Directives, {}, "");
    if (platform::equalsIgnoringCase(directives, keys::DirectivesIndent))
        layout.Directives = engine::DirectiveStyle::Indent;
    else if (platform::equalsIgnoringCase(directives, keys::DirectivesColumn0))
        layout.Directives = engine::DirectiveStyle::Column0;
    return layout;
}

std::string readExtensions(const keys::Key<SettingsState, std::string>& key)
{
    std::vector<std::string> words = keys::wordsOf(key);
    // A missing or blank list is replaced by the built-in extensions and stored, so the file then
    // shows what is in force.
    if (wordsEmpty(words)) {
        words = unpackExtensions(key.builtIn());
        storeWords(keys::sectionOf(key), keys::nameOf(key), words);
    }
    return packExtensions(words);
}

// ProcSkip of a medium; an older file has only the yes/no NewPage key.
char readProcSkip(int medium)
{
    const keys::Place place{medium};
    const std::string value = keys::peekText(keys::ProcSkip, place);
    if (value.empty()) {
        // A true NewPage becomes 'P'; otherwise the built-in ProcSkip applies. The result is
        // saved, so the next start finds ProcSkip and no longer consults NewPage.
        const char skip = keys::peek(keys::NewPage, place) ? 'P' : keys::ProcSkip.builtIn();
        keys::save(keys::ProcSkip, place, skip);
        return skip;
    }
    // Only the first character counts: "Page" reads as 'P'.
    return value.front();
}

void readFormat(int medium)
{
    FormatOptions& format = Settings().FormatOptions[medium];
    const keys::Place place{medium};
    format.ConnectControls = keys::load(keys::ConnectControls, place);
    format.ContinueGenerate = keys::load(keys::ContinueGenerate, place);
    format.ContinueHonor = keys::load(keys::ContinueHonor, place);
    format.Separator = keys::load(keys::Separator, place);
    format.SeparatorBold = keys::load(keys::SeparatorBold, place);
    format.ProcSkip = readProcSkip(medium);
    format.IndentAmount = keys::load(keys::IndentAmount, place);
    format.Indent = keys::load(keys::Indent, place);
    format.Orphan = keys::load(keys::Orphan, place);
    format.LineNumbers = keys::load(keys::LineNumbers, place);
}

void readScreenFontAttr(int element, ElementAttributes& attributes, const StartupValues& values)
{
    const keys::Place place{Display, element};
    const std::string section = keys::sectionOf(keys::FontAttr, place);
    const std::string key = keys::nameOf(keys::FontAttr, place);
    std::vector<std::string> words = keys::wordsOf(keys::FontAttr, place);
    // Without a usable list the element's four flags and the window font size are joined, stored,
    // and split again, so both paths hand applyFontAttr the same form.
    if (wordsEmpty(words)) {
        const std::string text =
            std::string(elementDefault(element).fontFlags) + " " + formatNumber(values.DefaultWindowFontSize);
        store(section, key, text);
        words = splitBlanks(text);
    } else {
        // A list cut short by hand keeps the element's own flags for the words it lacks.
        const std::vector<std::string> flags = splitBlanks(elementDefault(element).fontFlags);
        // Words present in the file win, and only the missing positions are filled. For comments,
        // "-1 0" becomes "-1 0 0 0", its last two words coming from the element's own flags.
        for (std::size_t i = words.size(); i < flags.size(); ++i)
            words.push_back(flags[i]);
        // The fifth word is the font size. A missing one is set to "0", which the next test treats
        // like a size of 0 in the file: the default size replaces it and the repaired list is
        // stored. Words beyond the fifth are kept.
        words.resize(std::max<std::size_t>(words.size(), 5), "0");
        if (words[4] == "0") {
            words[4] = formatNumber(values.DefaultWindowFontSize);
            storeWords(section, key, words);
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
    const keys::Place place{Display, element};
    screen.BackColor = keys::load(keys::BackColor, place);
    // The fallback colour is passed in because it depends on the element, unlike that of
    // BackColor.
    screen.ForeColor = keys::load(keys::ForeColor, place, built.foreColor);
    screen.FontName = keys::peek(keys::FontName, place, values.DefaultWindowFontName);
    readScreenFontAttr(element, screen, values);

    // No key is read for the printer here. These values are the fallbacks for
    // SetPrinterValuesFromINIFile, and remain in force when no printer is available.
    ElementAttributes& printer = entry.Attributes[Print];
    printer.BackColor = keys::BackColor.builtIn();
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
    view.Code = keys::load(keys::Code, {medium});
    view.FormDef = keys::load(keys::FormDef, {medium});
}

void readWindowRect(const StartupValues& values)
{
    // The default window is centred: on a screen of 15000 by 12000 twips it is 12000 wide and 8000
    // high, with its corner at 1500, 2000.
    const float defaults[4] = {values.ScreenWidth / 10, values.ScreenHeight / 6, values.ScreenWidth * 4 / 5,
                               values.ScreenHeight * 2 / 3};
    const std::string defaultText = formatNumber(defaults[0]) + " " + formatNumber(defaults[1]) + " " +
                                    formatNumber(defaults[2]) + " " + formatNumber(defaults[3]);
    const std::vector<std::string> words = keys::wordsOf(keys::Screen, {}, defaultText);
    WindowRect& rect = Settings().MainWindowRect;
    // Each word falls back on its own, so a list with two numbers keeps that position and takes
    // the default size.
    rect.Left = wordOr(words, 0, defaults[0]);
    rect.Top = wordOr(words, 1, defaults[1]);
    rect.Width = wordOr(words, 2, defaults[2]);
    rect.Height = wordOr(words, 3, defaults[3]);
}

} // namespace

std::string printerSection(const std::string& printerName)
{
    return "Print." + printerName;
}

std::string printerSection()
{
    // PrinterName is looked up on each call, so the section changes as soon as another printer
    // becomes current.
    return printerSection(Settings().PrinterName);
}

std::string pdfPrinterSection()
{
    return printerSection(platform::BuiltInPdfPrinterName);
}

std::string chosenPrinterSetting()
{
    return keys::peek(keys::Printer);
}

void readStartupSettingsDebug()
{
    support::TraceScope trace(support::Log.LogTraceApp, "ReadStartupSettingsDebug");
    SettingsState& settings = Settings();
    // The name has to be in place before the first key is read.
    settings.SettingsFileName = std::string(ApplicationShortName) + ".INI";
    reportUnreadableFile();

    if (keys::peek(keys::DisableErrorTraps))
        support::zbDisableErrorTraps();
    if (keys::peek(keys::EnableFixUpTraps))
        support::zbEnableFixUpTraps();

    const std::string logFile = keys::peek(keys::LogFile);
    settings.LogOpenedAtStart = false;
    // The key's default text means that no log file is wanted, so nothing is opened.
    if (logFile != keys::LogFile.defaultText) {
        try {
            support::LobOpen(logFile, "S");
            // Set only after LobOpen has returned, so a failed opening leaves it false and the
            // queueing below takes over.
            settings.LogOpenedAtStart = true;
        } catch (const support::PlatformError& failure) {
            // Ending here would end every later start as well; the lines stay queued instead.
            support::ShowMessage("The log file could not be opened." + std::string(support::LineBreak) + failure.text,
                                 platform::MessageIcon::Exclamation);
        }
    }
    // This covers both cases without an open file: none was asked for, or the opening failed.
    if (!settings.LogOpenedAtStart)
        support::LobSetQueueing(-1);

    if (keys::peek(keys::LogEvents))
        support::zbSetLogEvents();
    if (keys::peek(keys::LogIniFile))
        support::zbSetLogIniFile();
    if (keys::peek(keys::LogMiscellaneous))
        support::zbSetLogDebug();
    // Application tracing works the other way round from its neighbours: it is switched off when
    // its key is false, where they are switched on when theirs is true.
    if (!keys::peek(keys::LogTraceApplication))
        support::zbUnsetLogTraceApp();
    if (keys::peek(keys::LogTracePackages))
        support::zbSetLogTracePackage();
}

namespace {

// A code page the program does not offer is shown as the default one.
int readCodePage()
{
    const int fallback = keys::CodePage.builtIn();
    // The text is parsed as a floating-point number so that a fraction can be noticed: 1252.5
    // differs from its integer part 1252 and gives the fallback.
    const double number = parseNumber(keys::loadText(keys::CodePage, {}, formatNumber(fallback)));
    const int codePage = static_cast<int>(number);
    return number == codePage && support::FindCodePage(codePage) != nullptr ? codePage : fallback;
}

} // namespace

void readStartupSettings(const StartupValues& values)
{
    support::TraceScope trace(support::Log.LogTraceApp, "ReadStartupSettings");
    // This outer scope also encloses the one in SetPrinterValuesFromINIFile, so the whole start-up
    // rewrites the file once.
    const SettingsWriteBatch batch;
    SettingsState& settings = Settings();
    // The printer's identity is stored first because the printer section's name is built from it.
    settings.PrinterAvailable = values.PrinterAvailable;
    settings.PrinterName = values.PrinterName;
    settings.PrinterDevice = values.PrinterDevice;

    readDisplayColumns();
    readDialect();
    settings.FileExtCode = readExtensions(keys::BasicExt);
    settings.FileExtForm = readExtensions(keys::FormExt);
    settings.FileExtProject = readExtensions(keys::ProjectExt);
    readFormat(Display);
    readFormat(Print);
    settings.IndentProcedureBodies = keys::load(keys::IndentProcedureBodies);
    settings.Layout = readLayout();

    // Headings start from their defaults, with OptionalHeading taken from the key outside the
    // printer's own section; the printer's section may override each of them later.
    settings.HeadingOptions = HeadingOptions{};
    settings.HeadingOptions.OptionalHeading = keys::peek(keys::OptionalHeading);

    // Elements are numbered from 1 up to and including ElementCount.
    for (int element = 1; element <= ElementCount; ++element)
        readElement(element, values);

    settings.Margins = Margins{};
    // The one value read for the display also becomes the printer's starting value, which the
    // printer's section can then replace.
    const bool contents = keys::load(keys::ProcContents, {Display});
    settings.ProcContents[Display] = contents;
    settings.ProcContents[Print] = contents;
    readView(Display);
    readView(Print);
    settings.CodePage = readCodePage();

    // This must follow every step that sets a Print value. Called earlier, it would use unset
    // fallbacks, and the resets above would wipe out what it loaded.
    SetPrinterValuesFromINIFile();
    readWindowRect(values);
    // Like the other [General] keys, written when it is set, not at start-up.
    settings.OpenFolder = keys::peek(keys::OpenFolder);
    settings.VBLevel = keys::peek(keys::VBLevel);
}

void SetPrinterValuesFromINIFile()
{
    support::TraceScope trace(support::Log.LogTraceApp, "SetPrinterValuesFromINIFile");
    SettingsState& settings = Settings();
    // Print Setup shows the PDF printer's folder whatever printer is current;
    // the key is written back only into the current printer's own section.
    settings.PdfFolder = keys::peek(keys::PdfFolder);
    // Without a printer the Print settings keep the values they already have in memory.
    if (!settings.PrinterAvailable)
        return;
    const SettingsWriteBatch batch;
    if (printerSection() == pdfPrinterSection())
        keys::loadInto(keys::PdfFolder, settings);

    // The values in memory are the defaults of every key of the printer's section.
    const keys::Place place{Print};
    // There is no reset before loading, so after a change of printer a key missing from the new
    // section takes the value that was in force for the previous one.
    ColumnSettings& columns = settings.ColumnSettings[Print];
    keys::loadInto(keys::Columns, columns, place);
    keys::loadInto(keys::ColumnSeparator, columns, place);
    keys::loadInto(keys::ColumnSpacing, columns, place);
    keys::loadInto(keys::ColumnWidth, columns, place);

    for (int element = 1; element <= ElementCount; ++element) {
        ElementAttributes& printer = settings.Elements[element].Attributes[Print];
        const keys::Place at{Print, element};
        keys::loadInto(keys::BackColor, printer, at);
        keys::loadInto(keys::ForeColor, printer, at);
        keys::loadInto(keys::FontName, printer, at);
        // FontAttr packs several fields into one list, so it is handled as a whole: an absent list
        // is written from memory, a present one is applied to the attributes.
        const std::vector<std::string> words = keys::wordsOf(keys::FontAttr, at);
        if (wordsEmpty(words))
            keys::save(keys::FontAttr, at, printer);
        else
            applyFontAttr(words, printer);
    }

    HeadingOptions& headings = settings.HeadingOptions;
    keys::loadInto(keys::FileDate, headings);
    keys::loadInto(keys::FileName, headings);
    keys::loadInto(keys::FullFileName, headings);
    keys::loadInto(keys::PrintDate, headings);
    keys::loadInto(keys::OptionalHeading, headings);
    keys::loadInto(keys::ProcName, headings);

    Margins& margins = settings.Margins;
    const std::vector<std::string> words = keys::wordsOf(keys::Margins);
    if (wordsEmpty(words)) {
        keys::save(keys::Margins, margins);
    } else {
        // The list runs bottom, left, right, top. A text of "1 2" sets the bottom to 1 and the
        // left to 2, and leaves the other two margins as they were.
        margins.Bottom = wordOr(words, 0, margins.Bottom);
        margins.Left = wordOr(words, 1, margins.Left);
        margins.Right = wordOr(words, 2, margins.Right);
        margins.Top = wordOr(words, 3, margins.Top);
    }

    // The value in memory is the fallback; during start-up that is the display's setting.
    settings.ProcContents[Print] = keys::load(keys::ProcContents, place, settings.ProcContents[Print]);

    // The paper is the printer's own: a missing key is its default size, upright.
    settings.PaperSize = keys::peek(keys::PaperSize);
    // Saved straight after the reading, so the section holds the key even when it had none before.
    keys::save(keys::PaperSize, settings.PaperSize);
    settings.Landscape = isLandscape(keys::loadText(keys::Orientation, {}, keys::Orientation.defaultText));
}

void WritePrinterFontAttrsToINIFile()
{
    support::TraceScope trace(support::Log.LogTraceApp, "WritePrinterFontAttrsToINIFile");
    const SettingsWriteBatch batch;
    // Every element is written, changed or not. PrinterName must already name the printer that is
    // meant, since the section follows it.
    for (int element = 1; element <= ElementCount; ++element) {
        const ElementAttributes& printer = Settings().Elements[element].Attributes[Print];
        const keys::Place place{Print, element};
        keys::saveFrom(keys::BackColor, printer, place);
        keys::save(keys::FontAttr, place, printer);
        keys::saveFrom(keys::FontName, printer, place);
        keys::saveFrom(keys::ForeColor, printer, place);
    }
}

SettingsWriteBatch::SettingsWriteBatch()
{
    // The destructor ends what is begun here, also when the scope is left by an exception, so
    // begin and end stay paired.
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

} // namespace lumbra::documents
