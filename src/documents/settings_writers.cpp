// The settings store's writers: exit writing and the groups that dialogs save.
#include "documents/settings.h"

#include "documents/settings_io.h"
#include "documents/settings_keys.h"
#include "documents/settings_values.h"
#include "platform/printer.h"
#include "support/logging.h"

namespace lumbra::documents {

namespace {

// Saves both colours of every element for one medium. Elements are numbered from 1, so index 0 of
// the array is passed over.
void writeColors(int medium)
{
    for (int element = 1; element <= ElementCount; ++element) {
        const ElementAttributes& attributes = Settings().Elements[element].Attributes[medium];
        const keys::Place place{medium, element};
        keys::saveFrom(keys::BackColor, attributes, place);
        keys::saveFrom(keys::ForeColor, attributes, place);
    }
}

} // namespace

// Leaving the program stores the trace checks, the window rectangle and the version. The other
// groups have writers of their own, so a code page given on the command line for one run is not
// stored here.
void writeExitSettings(const WindowRect& normalRect, const TraceChecks& checks)
{
    support::TraceScope trace(support::Log.LogTraceApp, "WriteExitSettings");
    // The batch lives until the function returns and so spans every save below; it has to be
    // created before the first one.
    const SettingsWriteBatch batch;
    // When the log was not opened at start, the checks passed in are ignored and no save is made
    // for them.
    if (Settings().LogOpenedAtStart) {
        keys::saveFrom(keys::LogEvents, checks);
        keys::saveFrom(keys::LogIniFile, checks);
        keys::saveFrom(keys::LogMiscellaneous, checks);
        keys::saveFrom(keys::LogTraceApplication, checks);
        keys::saveFrom(keys::LogTracePackages, checks);
    }
    Settings().MainWindowRect = normalRect;
    keys::save(keys::Screen, normalRect);
    // Saves the key's own default text, not a value from Settings(), so what was read at start-up
    // plays no part.
    keys::save(keys::Version, std::string(keys::Version.defaultText));
}

void writeFormatSettings()
{
    const SettingsWriteBatch batch;
    // Display and Print serve both as array indexes and as the medium of the place, so they must
    // stay consecutive integers for this loop to reach exactly these two.
    for (int medium = Display; medium <= Print; ++medium) {
        const FormatOptions& format = Settings().FormatOptions[medium];
        const keys::Place place{medium};
        keys::saveFrom(keys::ConnectControls, format, place);
        keys::saveFrom(keys::Separator, format, place);
        keys::saveFrom(keys::ProcSkip, format, place);
        keys::saveFrom(keys::SeparatorBold, format, place);
        keys::saveFrom(keys::Indent, format, place);
        keys::saveFrom(keys::IndentAmount, format, place);
        keys::saveFrom(keys::Orphan, format, place);
        keys::saveFrom(keys::LineNumbers, format, place);
        // The dialog edits these two as well; saved so that the next start-up keeps them.
        keys::saveFrom(keys::ContinueGenerate, format, place);
        keys::saveFrom(keys::ContinueHonor, format, place);
    }
    // One value serves both media, so it is saved once, outside the loop and without a place.
    keys::saveFrom(keys::IndentProcedureBodies, Settings());
    // Empty: the file's dialect decides.
    const LayoutOptions& layout = Settings().Layout;
    // The optional is tested before it is read: unset gives the empty text, true gives
    // IndentCaseYes and false IndentCaseNo.
    keys::saveText(keys::IndentCase, {},
                   !layout.IndentCase   ? ""
                   : *layout.IndentCase ? keys::IndentCaseYes
                                        : keys::IndentCaseNo);
    // Every style that is set and is not Column0 is saved as DirectivesIndent, so a further style
    // would need its own branch here.
    keys::saveText(keys::Directives, {},
                   !layout.Directives                                      ? ""
                   : *layout.Directives == engine::DirectiveStyle::Column0 ? keys::DirectivesColumn0
                                                                           : keys::DirectivesIndent);
}

void writeViewSettings()
{
    const SettingsWriteBatch batch;
    for (int medium = Display; medium <= Print; ++medium) {
        const ViewOptions& view = Settings().ViewOptions[medium];
        keys::saveFrom(keys::Code, view, {medium});
        keys::saveFrom(keys::FormDef, view, {medium});
    }
}

void writeColorSettings()
{
    const SettingsWriteBatch batch;
    writeColors(Display);
    writeColors(Print);
}

// Saves the screen fonts itself and leaves the printer's to WritePrinterFontAttrsToINIFile, called
// while the batch is still open. The foreground colour goes to the same key and place that
// writeColorSettings uses for Display; both take it from the same attributes, so they agree.
void writeFontSettings()
{
    const SettingsWriteBatch batch;
    for (int element = 1; element <= ElementCount; ++element) {
        const ElementAttributes& screen = Settings().Elements[element].Attributes[Display];
        const keys::Place place{Display, element};
        // The whole record is handed over because one FontAttr text holds the four flags and the
        // size together.
        keys::save(keys::FontAttr, place, screen);
        keys::saveFrom(keys::FontName, screen, place);
        keys::saveFrom(keys::ForeColor, screen, place);
    }
    WritePrinterFontAttrsToINIFile();
}

void writePageLayoutSettings()
{
    const SettingsWriteBatch batch;
    const ColumnSettings& columns = Settings().ColumnSettings[Print];
    const HeadingOptions& headings = Settings().HeadingOptions;
    // Only the column settings are kept by medium; the headings and margins below are saved
    // without a place.
    const keys::Place place{Print};
    keys::saveFrom(keys::Columns, columns, place);
    keys::saveFrom(keys::ColumnSeparator, columns, place);
    keys::saveFrom(keys::ColumnSpacing, columns, place);
    keys::saveFrom(keys::ColumnWidth, columns, place);
    keys::saveFrom(keys::FileDate, headings);
    keys::saveFrom(keys::FileName, headings);
    keys::saveFrom(keys::PrintDate, headings);
    keys::saveFrom(keys::FullFileName, headings);
    keys::saveFrom(keys::ProcName, headings);
    keys::save(keys::Margins, Settings().Margins);
}

void writeOptionalHeading()
{
    keys::saveFrom(keys::OptionalHeading, Settings().HeadingOptions);
}

void writePrintContents()
{
    keys::save(keys::ProcContents, {Print}, Settings().ProcContents[Print]);
}

void writeCodePage()
{
    keys::saveFrom(keys::CodePage, Settings());
}

void writeDialectSettings()
{
    const SettingsWriteBatch batch;
    const DialectOptions& dialect = Settings().DialectOptions;
    keys::saveFrom(keys::DefaultDialect, dialect);
    // AutoDetect is a flag in memory but one of two words in the file. LastDialect is not saved
    // with this group.
    keys::saveText(keys::Detect, {}, dialect.AutoDetect ? keys::DetectAuto : keys::DetectManual);
}

void writeFileExtSettings()
{
    const SettingsWriteBatch batch;
    keys::saveExtensions(keys::BasicExt, Settings());
    keys::saveExtensions(keys::FormExt, Settings());
    keys::saveExtensions(keys::ProjectExt, Settings());
}

void writeChosenPrinter(const std::string& name)
{
    keys::save(keys::Printer, name);
}

// Returns the paper of the named printer and assigns nothing to Settings(), unlike
// writePaperSetting, so it can be asked about a printer that is not the current one.
PaperSetting readPaperSetting(const std::string& printerName)
{
    // Medium and element stay 0; the printer's name alone tells these places apart.
    const keys::Place place{0, 0, printerName};
    PaperSetting paper;
    paper.paperSize = keys::peek(keys::PaperSize, place, std::string());
    // Any orientation text other than landscape counts as portrait.
    paper.landscape = isLandscape(keys::peekText(keys::Orientation, place));
    return paper;
}

void writePaperSetting(const std::string& printerName, const PaperSetting& paper)
{
    const SettingsWriteBatch batch;
    const keys::Place place{0, 0, printerName};
    keys::save(keys::PaperSize, place, paper.paperSize);
    keys::saveText(keys::Orientation, place,
                   paper.landscape ? platform::LandscapeOrientation : platform::PortraitOrientation);
    // Settings() holds a single paper without a printer's name, so from here on it describes the
    // printer named in this call.
    Settings().PaperSize = paper.paperSize;
    Settings().Landscape = paper.landscape;
}

void writePdfFolder()
{
    keys::saveFrom(keys::PdfFolder, Settings());
}

void writeOpenFolder()
{
    keys::saveFrom(keys::OpenFolder, Settings());
}

} // namespace lumbra::documents
