// The settings store: reads LMBR.INI into Settings() at start-up (writing back
// every missing key with its default, so the file lists every setting after the
// first run), loads and saves the current printer's section, and writes the keys
// that dialogs and menu commands change when the user confirms them.
//
// A write that the platform refuses (full disk, a file marked read-only, a
// lock another program keeps) is reported once per session with a message
// naming the file; the program then goes on with the settings in memory, and
// the file on disk stays as it was. A file that exists but cannot be read is
// reported once at start-up instead and is not written in that session.
#pragma once

#include "documents/settings_records.h"

#include <string>

namespace lumbra::documents {

// What start-up knows before the main part of the reading runs.
struct StartupValues {
    bool PrinterAvailable = false;      // a default printer with at least one font
    std::string PrinterName;            // first piece of WIN.INI's device entry
    std::string PrinterDevice;          // its third piece
    std::string DefaultPrinterFontName; // the printer's Courier face, else its first face
    std::string DefaultWindowFontName;  // the platform's dialog font (the About window's)
    float DefaultWindowFontSize = 8.0F; // its size in points
    float ScreenWidth = 0.0F;           // twips, for the default window rectangle
    float ScreenHeight = 0.0F;
};

// The five trace categories as the Debug menu's check marks show them at exit.
struct TraceChecks {
    bool LogEvents = false;
    bool LogIniFile = false;
    bool LogMiscellaneous = false; // category LogDebug
    bool LogTraceApplication = false;
    bool LogTracePackages = false;
};

// The settings file's name and the Debug section: traps, the log file (opened or
// queued), the trace categories. Nothing of Debug is written. Runs after IfbInit
// and LobInit.
void readStartupSettingsDebug();

// Everything else in start-up order: Display, Dialect, Files, Format, headings,
// elements, margins, contents pages, View, the printer's section, the window
// rectangle and VBLevel. The caller moves the main window to MainWindowRect and
// sets the menus.
void readStartupSettings(const StartupValues& values);

// Loads the current printer's section ("Print." + PrinterName) into the Print
// settings, the values in memory serving as defaults; writes back what was
// missing. Does nothing more without a printer. The built-in PDF printer's
// folder (PdfFolder of its own section) is loaded whichever printer is current.
void SetPrinterValuesFromINIFile();

// The printer chosen in Print Setup ([General] Printer); "" for the system's default.
std::string chosenPrinterSetting();

// Writes the colour, FontAttr and FontName keys of every element into the
// current printer's section.
void WritePrinterFontAttrsToINIFile();

// At exit: the trace categories (only when the log was opened from the settings),
// the window rectangle in its normal state, and the version.
void writeExitSettings(const WindowRect& normalRect, const TraceChecks& checks);

// Collects the settings writes made while it lives and writes the file once
// when it ends, so that one start-up or one dialog's OK rewrites the file once.
// Scopes nest (the outermost one writes); every writer here opens its own.
// A refused write is reported as any other.
class SettingsWriteBatch {
public:
    SettingsWriteBatch();
    ~SettingsWriteBatch();
    SettingsWriteBatch(const SettingsWriteBatch&) = delete;
    SettingsWriteBatch& operator=(const SettingsWriteBatch&) = delete;
};

// Single groups, written when the user confirms the dialog that edits them.
void writeFormatSettings();                       // [Format], both media
void writeViewSettings();                         // [View] Code and FormDef, both media
void writeColorSettings();                        // both colour keys of every element, screen and printer
void writeFontSettings();                         // screen FontAttr, FontName, foreground; then the printer's font keys
void writePageLayoutSettings();                   // printer section: columns, headings, margins
void writeOptionalHeading();                      // printer section: OptionalHeading
void writePrintContents();                        // printer section: ProcContents
void writeCodePage();                             // [Display] CodePage
void writeDialectSettings();                      // [Dialect] Default and Detect ("AUTO" or "MANUAL")
void writeFileExtSettings();                      // [Files] BasicExt, FormExt, ProjectExt
void writeChosenPrinter(const std::string& name); // [General] Printer
void writePdfFolder();                            // [Print.Lumbra PDF] PdfFolder
void writeOpenFolder();                           // [General] OpenFolder

// A printer's paper as its section keeps it: PaperSize and Orientation.
struct PaperSetting {
    std::string paperSize; // "" for the printer's default size
    bool landscape = false;
};
// Read from "Print." + printerName without writing anything.
PaperSetting readPaperSetting(const std::string& printerName);
// Written into "Print." + printerName, which is to be the current printer: the
// paper in memory becomes this one.
void writePaperSetting(const std::string& printerName, const PaperSetting& paper);

// "Print." + PrinterName.
std::string printerSection();
// "Print." + printerName: a printer's own section.
std::string printerSection(const std::string& printerName);

// "Print.Lumbra PDF", the built-in PDF printer's section.
std::string pdfPrinterSection();

} // namespace lumbra::documents
