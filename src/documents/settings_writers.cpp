// The settings store's writers: exit writing and the groups that dialogs save.
#include "documents/settings.h"

#include "documents/settings_io.h"
#include "documents/settings_values.h"
#include "platform/printer.h"
#include "support/inifile.h"
#include "support/logging.h"

namespace lumbra::documents {

using namespace settings_io;

namespace {

std::string mediumKey(const char* key, int medium)
{
    return std::string(key) + "." + MediumName(medium);
}

std::string elementKey(const char* key, int element)
{
    return std::string(key) + "." + ElementName(element);
}

void writeColors(const std::string& section, int medium)
{
    for (int element = 1; element <= ElementCount; ++element) {
        const ElementAttributes& attributes = Settings().Elements[element].Attributes[medium];
        store(section, elementKey("Color.Background", element), formatColor(attributes.BackColor));
        store(section, elementKey("Color.Foreground", element), formatColor(attributes.ForeColor));
    }
}

}  // namespace

void writeExitSettings(const WindowRect& normalRect, const TraceChecks& checks)
{
    support::TraceScope trace(support::Log.LogTraceApp, "WriteExitSettings");
    const SettingsWriteBatch batch;
    if (Settings().LogOpenedAtStart) {
        storeLogical("Debug", "LogEvents", checks.LogEvents);
        storeLogical("Debug", "LogIniFile", checks.LogIniFile);
        storeLogical("Debug", "LogMiscellaneous", checks.LogMiscellaneous);
        storeLogical("Debug", "LogTraceApplication", checks.LogTraceApplication);
        storeLogical("Debug", "LogTracePackages", checks.LogTracePackages);
    }
    Settings().MainWindowRect = normalRect;
    storeWords("General", "Screen",
               {formatNumber(normalRect.Left), formatNumber(normalRect.Top), formatNumber(normalRect.Width),
                formatNumber(normalRect.Height)});
    store("General", "Version", ApplicationVersion);
}

void writeFormatSettings()
{
    const SettingsWriteBatch batch;
    for (int medium = Display; medium <= Print; ++medium) {
        const FormatOptions& format = Settings().FormatOptions[medium];
        storeLogical("Format", mediumKey("ConnectControls", medium), format.ConnectControls);
        storeLogical("Format", mediumKey("Separator", medium), format.Separator);
        store("Format", mediumKey("ProcSkip", medium), std::string(1, format.ProcSkip));
        storeLogical("Format", mediumKey("SeparatorBold", medium), format.SeparatorBold);
        storeLogical("Format", mediumKey("Indent", medium), format.Indent);
        store("Format", mediumKey("IndentAmount", medium), formatNumber(format.IndentAmount));
        store("Format", mediumKey("Orphan", medium), formatNumber(format.Orphan));
        storeLogical("Format", mediumKey("LineNumbers", medium), format.LineNumbers);
        // The dialog edits these two as well; saved so that the next start-up keeps them.
        storeLogical("Format", mediumKey("ContinueGenerate", medium), format.ContinueGenerate);
        storeLogical("Format", mediumKey("ContinueHonor", medium), format.ContinueHonor);
    }
    storeLogical("Format", "IndentProcedureBodies", Settings().IndentProcedureBodies);
    // Empty: the file's dialect decides.
    const LayoutOptions& layout = Settings().Layout;
    store("Format", "IndentCase", !layout.IndentCase ? "" : *layout.IndentCase ? "Yes" : "No");
    store("Format", "Directives",
          !layout.Directives                                      ? ""
          : *layout.Directives == engine::DirectiveStyle::Column0 ? "Column0"
                                                                  : "Indent");
}

void writeViewSettings()
{
    const SettingsWriteBatch batch;
    for (int medium = Display; medium <= Print; ++medium) {
        const ViewOptions& view = Settings().ViewOptions[medium];
        storeLogical("View", mediumKey("Code", medium), view.Code);
        storeLogical("View", mediumKey("FormDef", medium), view.FormDef);
    }
}

void writeColorSettings()
{
    const SettingsWriteBatch batch;
    writeColors("Display", Display);
    writeColors(printerSection(), Print);
}

void writeFontSettings()
{
    const SettingsWriteBatch batch;
    for (int element = 1; element <= ElementCount; ++element) {
        const ElementAttributes& screen = Settings().Elements[element].Attributes[Display];
        store("Display", elementKey("FontAttr", element), formatFontAttr(screen));
        store("Display", elementKey("FontName", element), screen.FontName);
        store("Display", elementKey("Color.Foreground", element), formatColor(screen.ForeColor));
    }
    WritePrinterFontAttrsToINIFile();
}

void writePageLayoutSettings()
{
    const SettingsWriteBatch batch;
    const std::string section = printerSection();
    const ColumnSettings& columns = Settings().ColumnSettings[Print];
    const HeadingOptions& headings = Settings().HeadingOptions;
    const Margins& margins = Settings().Margins;
    store(section, "Columns", formatNumber(columns.Columns));
    storeLogical(section, "ColumnSeparator", columns.ColumnSeparator);
    store(section, "ColumnSpacing", formatNumber(columns.ColumnSpacing));
    store(section, "ColumnWidth", formatNumber(columns.ColumnWidth));
    storeLogical(section, "FileDate", headings.FileDate);
    storeLogical(section, "FileName", headings.FileName);
    storeLogical(section, "PrintDate", headings.PrintDate);
    storeLogical(section, "FullFileName", headings.FullFileName);
    storeLogical(section, "ProcName", headings.ProcName);
    storeWords(section, "Margins",
               {formatNumber(margins.Bottom), formatNumber(margins.Left), formatNumber(margins.Right),
                formatNumber(margins.Top)});
}

void writeOptionalHeading()
{
    store(printerSection(), "OptionalHeading", Settings().HeadingOptions.OptionalHeading);
}

void writePrintContents()
{
    storeLogical(printerSection(), "ProcContents", Settings().ProcContents[Print]);
}

void writeCodePage()
{
    store("Display", "CodePage", formatNumber(Settings().CodePage));
}

void writeDialectSettings()
{
    const SettingsWriteBatch batch;
    const DialectOptions& dialect = Settings().DialectOptions;
    store("Dialect", "Default", dialect.DefaultDialect);
    store("Dialect", "Detect", dialect.AutoDetect ? "AUTO" : "MANUAL");
}

void writeFileExtSettings()
{
    const SettingsWriteBatch batch;
    const SettingsState& settings = Settings();
    storeWords("Files", "BasicExt", unpackExtensions(settings.FileExtCode));
    storeWords("Files", "FormExt", unpackExtensions(settings.FileExtForm));
    storeWords("Files", "ProjectExt", unpackExtensions(settings.FileExtProject));
}

void writeChosenPrinter(const std::string& name)
{
    store("General", "Printer", name);
}

PaperSetting readPaperSetting(const std::string& printerName)
{
    PaperSetting paper;
    std::string orientation;
    support::IfbGetStringPrivate("Print." + printerName, "PaperSize", "", paper.paperSize, Settings().SettingsFileName);
    support::IfbGetStringPrivate("Print." + printerName, "Orientation", "", orientation, Settings().SettingsFileName);
    paper.landscape = isLandscape(orientation);
    return paper;
}

void writePaperSetting(const std::string& printerName, const PaperSetting& paper)
{
    const SettingsWriteBatch batch;
    const std::string section = "Print." + printerName;
    store(section, "PaperSize", paper.paperSize);
    store(section, "Orientation", paper.landscape ? platform::LandscapeOrientation : platform::PortraitOrientation);
    Settings().PaperSize = paper.paperSize;
    Settings().Landscape = paper.landscape;
}

void writePdfFolder()
{
    store(pdfPrinterSection(), "PdfFolder", Settings().PdfFolder);
}

void writeOpenFolder()
{
    store("General", "OpenFolder", Settings().OpenFolder);
}

}  // namespace lumbra::documents
