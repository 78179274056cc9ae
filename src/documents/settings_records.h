// The in-memory settings: every option that LMBR.INI feeds, grouped in one
// struct reached through Settings(). The dialogs fill these records, the layout
// and print code read them; the settings store (settings.h) loads and saves them.
#pragma once

#include "config.h"
#include "engine/dialect.h"
#include "support/code_page.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumbra::documents {

inline constexpr const char* ApplicationShortName = "LMBR"; // names the settings, log and help files
inline constexpr const char* ApplicationTitle = "Lumbra for Visual Basic";
inline constexpr const char* ApplicationVersion = LUMBRA_VERSION;

// Output media: the index of every per-medium record.
enum Medium : int { Display = 1, Print = 2 };
inline constexpr int MediumCount = 2;

// Output elements, in their fixed order; the name is also a settings key suffix.
enum OutputElement : int { Comments = 1, Identifiers = 2, KeyWords = 3, Literals = 4, PageHeads = 5, ProjectFile = 6 };
inline constexpr int ElementCount = 6;

// "Display" or "Print"; empty for an index out of range.
inline const char* MediumName(int medium)
{
    constexpr std::array<const char*, 3> names{"", "Display", "Print"};
    return medium >= 1 && medium <= MediumCount ? names[medium] : "";
}

// "Comments" ... "Project File"; empty for an index out of range.
inline const char* ElementName(int element)
{
    constexpr std::array<const char*, 7> names{"",         "Comments",   "Identifiers", "KeyWords",
                                               "Literals", "Page Heads", "Project File"};
    return element >= 1 && element <= ElementCount ? names[element] : "";
}

// A fixed array indexed from 1, as media and elements are numbered; a wrong
// index throws std::out_of_range instead of reading past the array.
template <typename T, int N> class OneBased {
public:
    T& operator[](int index) { return m_items.at(static_cast<std::size_t>(index - 1)); }
    const T& operator[](int index) const { return m_items.at(static_cast<std::size_t>(index - 1)); }
    static constexpr int size() { return N; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    bool operator==(const OneBased&) const = default;

private:
    std::array<T, N> m_items{};
};

template <typename T> using PerMedium = OneBased<T, MediumCount>;

// Colours are Windows colour values: 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
inline constexpr uint32_t White = 0xFFFFFF;
inline constexpr uint32_t Black = 0x000000;

struct ColumnSettings {
    int16_t Columns = 1;
    bool ColumnSeparator = true;  // a line between columns
    float ColumnSpacing = 720.0F; // twips between columns
    float ColumnWidth = 0.0F;     // twips; 0 means computed from the page
    bool operator==(const ColumnSettings&) const = default;
};

// [Format] IndentCase and Directives: one value for both media, since the
// analysis computes the levels once per file; unset (the key empty or
// missing) means the default of the file's dialect.
struct LayoutOptions {
    std::optional<bool> IndentCase;                   // Yes / No
    std::optional<engine::DirectiveStyle> Directives; // Indent / Column0
    bool operator==(const LayoutOptions&) const = default;
};

struct FormatOptions {
    bool ConnectControls = true;  // connector lines joining a control structure
    bool ContinueGenerate = true; // continuation mark where an output line is split
    bool ContinueHonor = true;    // keep continuation marks found in the source
    bool Indent = true;
    int16_t IndentAmount = 4; // blanks per level
    int16_t Orphan = 1;
    bool Separator = true; // a line between procedures
    bool SeparatorBold = false;
    char ProcSkip = 'N';      // 'C' new column, 'P' new page, 'N' neither
    bool LineNumbers = false; // each source line's number in a gutter left of the connectors
    bool operator==(const FormatOptions&) const = default;
};

struct ViewOptions {
    bool Code = true;    // code statements shown / printed
    bool FormDef = true; // form-definition statements shown / printed
    bool operator==(const ViewOptions&) const = default;
};

// One element's attributes on one medium. The first eight fields persist;
// the last three are measured whenever fonts change and are never stored.
struct ElementAttributes {
    uint32_t BackColor = White;
    uint32_t ForeColor = Black;
    std::string FontName;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontStrikeThru = false;
    bool FontUnderline = false;
    float FontSize = 0.0F;   // points; 0 means not set
    float LineHeight = 0.0F; // twips, measured
    float SpaceWidth = 0.0F; // twips, measured: one blank
    float CharWidth = 0.0F;  // twips, measured: one "X"
    bool operator==(const ElementAttributes&) const = default;
};

struct Element {
    std::string Name;                        // "Comments" ... "Project File"
    PerMedium<ElementAttributes> Attributes; // [Display], [Print]
    bool operator==(const Element&) const = default;
};

using ElementTable = OneBased<Element, ElementCount>;

// Page headings of the printer.
struct HeadingOptions {
    bool FileDate = true;
    bool FileName = true;
    bool FullFileName = true;
    bool PrintDate = true;
    bool ProcName = true;
    std::string OptionalHeading;
    bool operator==(const HeadingOptions&) const = default;
};

// Printer margins in twips.
struct Margins {
    float Bottom = 720.0F;
    float Left = 1440.0F;
    float Right = 720.0F;
    float Top = 720.0F;
    bool operator==(const Margins&) const = default;
};

struct DialectOptions {
    bool AutoDetect = true;
    std::string DefaultDialect = "3"; // a dialect code (engine::Dialects())
    std::string LastDialect = "?";    // the dialect last detected; not stored
    bool operator==(const DialectOptions&) const = default;
};

// The main window's rectangle in twips.
struct WindowRect {
    float Left = 0.0F;
    float Top = 0.0F;
    float Width = 0.0F;
    float Height = 0.0F;
    bool operator==(const WindowRect&) const = default;
};

struct SettingsState {
    SettingsState(); // element names set, everything else at its built-in value

    std::string SettingsFileName; // "LMBR.INI", no folder: the profile service places it

    PerMedium<documents::ColumnSettings> ColumnSettings;
    PerMedium<documents::FormatOptions> FormatOptions;
    // [Format] IndentProcedureBodies: one value for both media, since the
    // analysis computes the levels once per file.
    bool IndentProcedureBodies = false;
    documents::LayoutOptions Layout;
    PerMedium<documents::ViewOptions> ViewOptions;
    PerMedium<bool> ProcContents;            // print procedure contents pages
    int CodePage = support::DefaultCodePage; // [Display] CodePage: source bytes are shown and printed in it
    ElementTable Elements;                   // names set; attributes filled by the start-up reading
    documents::HeadingOptions HeadingOptions;
    documents::Margins Margins;
    documents::DialectOptions DialectOptions;

    // Every extension of a kind as three upper-case characters, unseparated: "BASTXT".
    std::string FileExtCode = "BAS";
    std::string FileExtForm = "FRM";
    std::string FileExtProject = "MAK";

    bool LogOpenedAtStart = false; // the log named by [Debug] LogFile was opened at start-up
    WindowRect MainWindowRect;     // [General] Screen
    std::string VBLevel;           // [Special] VBLevel; "4" shows the Dialect menu item

    // Printer identity: from WIN.INI [Windows] device "name,driver,port".
    std::string PrinterName;
    std::string PrinterDevice;
    bool PrinterAvailable = false; // a default printer that reports at least one font
    // The built-in PDF printer's output folder ([Print.Lumbra PDF] PdfFolder);
    // empty means the user's documents folder.
    std::string PdfFolder;
    // The current printer's paper ([Print.NAME] PaperSize: a size's keyword or
    // label; empty means the printer's default size) and orientation
    // ([Print.NAME] Orientation "Portrait" or "Landscape").
    std::string PaperSize;
    bool Landscape = false;
    // The folder the Open dialog starts in: that of the file last chosen in it
    // ([General] OpenFolder); empty means the current folder.
    std::string OpenFolder;

    bool WriteFailureReported = false; // the message about an unwritable settings file was shown
};

// The program's one settings state.
SettingsState& Settings();

} // namespace lumbra::documents
