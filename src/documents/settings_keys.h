// The table of LMBR.INI keys: for each, its section, its name, the record
// member it feeds, its built-in default and the text form of its value. The
// start-up reader and the group writers go through these rows, so a key is
// named here only. A row bound to a member takes its default from that
// member's initializer in settings_records.h; an unbound row spells its own.
#pragma once

#include "documents/settings.h"
#include "documents/settings_io.h"
#include "documents/settings_values.h"
#include "platform/printer.h"
#include "support/inifile.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumbra::documents::keys {

enum class Section {
    Debug,
    Dialect,
    Display,
    Files,
    Format,
    General,
    Special,
    View,
    Printer,    // "Print." + the current printer's name
    PdfPrinter, // the built-in PDF printer's section
    Medium,     // [Display] for the screen, the current printer's section for the printer
};

// What completes the key's name: nothing, ".Display" / ".Print", or ".Comments" ... ".Project File".
enum class Suffix { None, Medium, Element };

enum class Form {
    Logical,    // "Yes" / "No"
    Number,     // decimal ("720", "8.25")
    Text,       // as it is
    Color,      // "&HBBGGRR&"
    Letter,     // one character
    Choice,     // a word out of a few, read without regard to case
    Numbers,    // numbers separated by blanks
    FontAttr,   // "Bold Italic StrikeThru Underline Size"
    Extensions, // three-letter extensions separated by blanks
};

// A key not held in a record member (the list forms fill a whole record); its
// default is its defaultText, else false, zero or empty.
struct Unbound {};

template <typename Record, typename T> struct Key {
    Section section;
    const char* name;
    Suffix suffix;
    Form form;
    T Record::*member = nullptr;
    const char* defaultText = nullptr; // an unbound row's default as the file holds it

    // The member's built-in value.
    T builtIn() const
    {
        static const Record defaults{};
        return defaults.*member;
    }
};

// Where one key is read or written: the medium picks the section of Medium
// rows and the suffix of Medium-suffixed ones; the element the Element suffix.
// A Printer row is read or written in another printer's section than the
// current one's when the place names that printer.
struct Place {
    int medium = 0;
    int element = 0;
    std::string_view printer = {};
};

std::string sectionOf(Section section, const Place& place = {});

template <typename Record, typename T> std::string sectionOf(const Key<Record, T>& key, const Place& place = {})
{
    return sectionOf(key.section, place);
}

std::string nameOf(const char* name, Suffix suffix, const Place& place);

template <typename Record, typename T> std::string nameOf(const Key<Record, T>& key, const Place& place = {})
{
    return nameOf(key.name, key.suffix, place);
}

// clang-format off
// [Debug]: read at start-up, the trace categories written at exit.
inline constexpr Key<Unbound, bool> DisableErrorTraps{Section::Debug, "DisableErrorTraps", Suffix::None, Form::Logical};
inline constexpr Key<Unbound, bool> EnableFixUpTraps{Section::Debug, "EnableFixUpTraps", Suffix::None, Form::Logical};
inline constexpr Key<Unbound, std::string> LogFile{Section::Debug, "LogFile", Suffix::None, Form::Text, nullptr, "<none>"};
inline constexpr Key<TraceChecks, bool> LogEvents{Section::Debug, "LogEvents", Suffix::None, Form::Logical, &TraceChecks::LogEvents};
inline constexpr Key<TraceChecks, bool> LogIniFile{Section::Debug, "LogIniFile", Suffix::None, Form::Logical, &TraceChecks::LogIniFile};
inline constexpr Key<TraceChecks, bool> LogMiscellaneous{Section::Debug, "LogMiscellaneous", Suffix::None, Form::Logical, &TraceChecks::LogMiscellaneous};
inline constexpr Key<TraceChecks, bool> LogTraceApplication{Section::Debug, "LogTraceApplication", Suffix::None, Form::Logical, &TraceChecks::LogTraceApplication};
inline constexpr Key<TraceChecks, bool> LogTracePackages{Section::Debug, "LogTracePackages", Suffix::None, Form::Logical, &TraceChecks::LogTracePackages};

// Columns: [Display] for the screen, the printer's section for the printer.
inline constexpr Key<ColumnSettings, int16_t> Columns{Section::Medium, "Columns", Suffix::None, Form::Number, &ColumnSettings::Columns};
inline constexpr Key<ColumnSettings, bool> ColumnSeparator{Section::Medium, "ColumnSeparator", Suffix::None, Form::Logical, &ColumnSettings::ColumnSeparator};
inline constexpr Key<ColumnSettings, float> ColumnSpacing{Section::Medium, "ColumnSpacing", Suffix::None, Form::Number, &ColumnSettings::ColumnSpacing};
inline constexpr Key<ColumnSettings, float> ColumnWidth{Section::Medium, "ColumnWidth", Suffix::None, Form::Number, &ColumnSettings::ColumnWidth};

// Elements, one key per element. The screen's foreground, flags and font come
// from the start-up values and the element (see the reader), not from the record.
inline constexpr Key<ElementAttributes, uint32_t> BackColor{Section::Medium, "Color.Background", Suffix::Element, Form::Color, &ElementAttributes::BackColor};
inline constexpr Key<ElementAttributes, uint32_t> ForeColor{Section::Medium, "Color.Foreground", Suffix::Element, Form::Color, &ElementAttributes::ForeColor};
inline constexpr Key<ElementAttributes, std::string> FontName{Section::Medium, "FontName", Suffix::Element, Form::Text, &ElementAttributes::FontName};
inline constexpr Key<Unbound, ElementAttributes> FontAttr{Section::Medium, "FontAttr", Suffix::Element, Form::FontAttr};

// Procedure contents pages: [Display] feeds both media, the printer's section the printer.
inline constexpr Key<Unbound, bool> ProcContents{Section::Medium, "ProcContents", Suffix::None, Form::Logical};
inline constexpr Key<SettingsState, int> CodePage{Section::Display, "CodePage", Suffix::None, Form::Number, &SettingsState::CodePage};

// A dialect code the analysis knows (engine::Dialects()).
inline constexpr Key<DialectOptions, std::string> DefaultDialect{Section::Dialect, "Default", Suffix::None, Form::Choice, &DialectOptions::DefaultDialect};
// "AUTO" or "MANUAL" (any case); a first start-up writes its default as "Auto".
inline constexpr Key<DialectOptions, bool> Detect{Section::Dialect, "Detect", Suffix::None, Form::Choice, &DialectOptions::AutoDetect, "Auto"};
inline constexpr const char* DetectAuto = "AUTO";
inline constexpr const char* DetectManual = "MANUAL";

inline constexpr Key<SettingsState, std::string> BasicExt{Section::Files, "BasicExt", Suffix::None, Form::Extensions, &SettingsState::FileExtCode};
inline constexpr Key<SettingsState, std::string> FormExt{Section::Files, "FormExt", Suffix::None, Form::Extensions, &SettingsState::FileExtForm};
inline constexpr Key<SettingsState, std::string> ProjectExt{Section::Files, "ProjectExt", Suffix::None, Form::Extensions, &SettingsState::FileExtProject};

inline constexpr Key<FormatOptions, bool> ConnectControls{Section::Format, "ConnectControls", Suffix::Medium, Form::Logical, &FormatOptions::ConnectControls};
inline constexpr Key<FormatOptions, bool> ContinueGenerate{Section::Format, "ContinueGenerate", Suffix::Medium, Form::Logical, &FormatOptions::ContinueGenerate};
inline constexpr Key<FormatOptions, bool> ContinueHonor{Section::Format, "ContinueHonor", Suffix::Medium, Form::Logical, &FormatOptions::ContinueHonor};
inline constexpr Key<FormatOptions, bool> Separator{Section::Format, "Separator", Suffix::Medium, Form::Logical, &FormatOptions::Separator};
inline constexpr Key<FormatOptions, bool> SeparatorBold{Section::Format, "SeparatorBold", Suffix::Medium, Form::Logical, &FormatOptions::SeparatorBold};
inline constexpr Key<FormatOptions, char> ProcSkip{Section::Format, "ProcSkip", Suffix::Medium, Form::Letter, &FormatOptions::ProcSkip};
// An older file's yes/no in place of ProcSkip: read when ProcSkip is missing, never written.
inline constexpr Key<Unbound, bool> NewPage{Section::Format, "NewPage", Suffix::Medium, Form::Logical};
inline constexpr Key<FormatOptions, int16_t> IndentAmount{Section::Format, "IndentAmount", Suffix::Medium, Form::Number, &FormatOptions::IndentAmount};
inline constexpr Key<FormatOptions, bool> Indent{Section::Format, "Indent", Suffix::Medium, Form::Logical, &FormatOptions::Indent};
inline constexpr Key<FormatOptions, int16_t> Orphan{Section::Format, "Orphan", Suffix::Medium, Form::Number, &FormatOptions::Orphan};
inline constexpr Key<FormatOptions, bool> LineNumbers{Section::Format, "LineNumbers", Suffix::Medium, Form::Logical, &FormatOptions::LineNumbers};
inline constexpr Key<SettingsState, bool> IndentProcedureBodies{Section::Format, "IndentProcedureBodies", Suffix::None, Form::Logical, &SettingsState::IndentProcedureBodies};

// "Yes" / "No" and "Indent" / "Column0" (any case); empty or any other word leaves it to the dialect.
inline constexpr Key<LayoutOptions, std::optional<bool>> IndentCase{Section::Format, "IndentCase", Suffix::None, Form::Choice, &LayoutOptions::IndentCase};
inline constexpr const char* IndentCaseYes = "Yes";
inline constexpr const char* IndentCaseNo = "No";
inline constexpr Key<LayoutOptions, std::optional<engine::DirectiveStyle>> Directives{Section::Format, "Directives", Suffix::None, Form::Choice, &LayoutOptions::Directives};
inline constexpr const char* DirectivesIndent = "Indent";
inline constexpr const char* DirectivesColumn0 = "Column0";

inline constexpr Key<ViewOptions, bool> Code{Section::View, "Code", Suffix::Medium, Form::Logical, &ViewOptions::Code};
inline constexpr Key<ViewOptions, bool> FormDef{Section::View, "FormDef", Suffix::Medium, Form::Logical, &ViewOptions::FormDef};

// The printer's section.
inline constexpr Key<HeadingOptions, bool> FileDate{Section::Printer, "FileDate", Suffix::None, Form::Logical, &HeadingOptions::FileDate};
inline constexpr Key<HeadingOptions, bool> FileName{Section::Printer, "FileName", Suffix::None, Form::Logical, &HeadingOptions::FileName};
inline constexpr Key<HeadingOptions, bool> FullFileName{Section::Printer, "FullFileName", Suffix::None, Form::Logical, &HeadingOptions::FullFileName};
inline constexpr Key<HeadingOptions, bool> PrintDate{Section::Printer, "PrintDate", Suffix::None, Form::Logical, &HeadingOptions::PrintDate};
inline constexpr Key<HeadingOptions, bool> ProcName{Section::Printer, "ProcName", Suffix::None, Form::Logical, &HeadingOptions::ProcName};
inline constexpr Key<HeadingOptions, std::string> OptionalHeading{Section::Printer, "OptionalHeading", Suffix::None, Form::Text, &HeadingOptions::OptionalHeading};
// Bottom Left Right Top.
inline constexpr Key<Unbound, documents::Margins> Margins{Section::Printer, "Margins", Suffix::None, Form::Numbers};
// The paper: a size's keyword or label, "" for the printer's default; "Portrait" or "Landscape" (any case).
inline constexpr Key<SettingsState, std::string> PaperSize{Section::Printer, "PaperSize", Suffix::None, Form::Text, &SettingsState::PaperSize};
inline constexpr Key<SettingsState, bool> Orientation{Section::Printer, "Orientation", Suffix::None, Form::Choice, &SettingsState::Landscape, platform::PortraitOrientation};
inline constexpr Key<SettingsState, std::string> PdfFolder{Section::PdfPrinter, "PdfFolder", Suffix::None, Form::Text, &SettingsState::PdfFolder};

// [General]: Screen is written at exit, the others when they are set.
// Left Top Width Height; the default is a share of the screen.
inline constexpr Key<Unbound, WindowRect> Screen{Section::General, "Screen", Suffix::None, Form::Numbers};
inline constexpr Key<SettingsState, std::string> OpenFolder{Section::General, "OpenFolder", Suffix::None, Form::Text, &SettingsState::OpenFolder};
inline constexpr Key<Unbound, std::string> Printer{Section::General, "Printer", Suffix::None, Form::Text, nullptr, ""};
inline constexpr Key<Unbound, std::string> Version{Section::General, "Version", Suffix::None, Form::Text, nullptr, ApplicationVersion};

inline constexpr Key<SettingsState, std::string> VBLevel{Section::Special, "VBLevel", Suffix::None, Form::Text, &SettingsState::VBLevel};
// clang-format on

// Reading and writing one row.

template <typename Record, typename T> std::string textOf(const Key<Record, T>&, const T& value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, char>)
        return std::string(1, value);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return formatColor(value);
    else
        return formatNumber(value);
}

template <typename Record, typename T> T valueOf(const Key<Record, T>&, const std::string& text)
{
    if constexpr (std::is_same_v<T, std::string>)
        return text;
    else if constexpr (std::is_same_v<T, char>)
        return text.empty() ? '\0' : text.front();
    else if constexpr (std::is_same_v<T, uint32_t>)
        return parseColor(text);
    else if constexpr (std::is_same_v<T, int16_t>)
        return parseInteger(text);
    else
        return static_cast<T>(parseNumber(text));
}

// The built-in default: the member's initializer, else the row's own text.
template <typename Record, typename T> T fallbackOf(const Key<Record, T>& key)
{
    if constexpr (!std::is_same_v<Record, Unbound>)
        if (key.member != nullptr)
            return key.builtIn();
    if constexpr (std::is_same_v<T, std::string>)
        return key.defaultText != nullptr ? key.defaultText : "";
    else
        return T{};
}

// The key's text as the file holds it, for the forms that read their own words;
// missing or empty gives the fallback.
template <typename Record, typename T>
std::string peekText(const Key<Record, T>& key, const Place& place = {}, const std::string& fallback = "")
{
    std::string text;
    support::IfbGetStringPrivate(sectionOf(key, place), nameOf(key, place), fallback, text,
                                 Settings().SettingsFileName);
    return text;
}

// The same, writing the fallback when the key is missing or empty.
template <typename Record, typename T>
std::string loadText(const Key<Record, T>& key, const Place& place, const std::string& fallback)
{
    return settings_io::textRead(sectionOf(key, place), nameOf(key, place), fallback);
}

template <typename Record, typename T>
void saveText(const Key<Record, T>& key, const Place& place, const std::string& text)
{
    settings_io::store(sectionOf(key, place), nameOf(key, place), text);
}

// Reads the key without writing anything; a missing key gives the fallback.
template <typename Record, typename T> T peek(const Key<Record, T>& key, const Place& place, const T& fallback)
{
    if constexpr (std::is_same_v<T, bool>)
        return support::IfbGetLogicalPrivate(sectionOf(key, place), nameOf(key, place), fallback,
                                             Settings().SettingsFileName);
    else
        return valueOf(key, peekText(key, place, textOf(key, fallback)));
}

template <typename Record, typename T> T peek(const Key<Record, T>& key, const Place& place = {})
{
    return peek(key, place, fallbackOf(key));
}

// Whether start-up writes a yes/no back: in a printer's section always, so the
// section lists the settings in force; elsewhere when the value is the default.
settings_io::WriteBack logicalWriteBack(Section section, int medium, bool fallback);

// The start-up read: a missing (or empty) key takes the fallback, which is written.
template <typename Record, typename T> T load(const Key<Record, T>& key, const Place& place, const T& fallback)
{
    if constexpr (std::is_same_v<T, bool>)
        return settings_io::logicalRead(sectionOf(key, place), nameOf(key, place), fallback,
                                        logicalWriteBack(key.section, place.medium, fallback));
    else
        return valueOf(key, loadText(key, place, textOf(key, fallback)));
}

template <typename Record, typename T> T load(const Key<Record, T>& key, const Place& place = {})
{
    return load(key, place, fallbackOf(key));
}

template <typename Record, typename T> void save(const Key<Record, T>& key, const Place& place, const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        settings_io::storeLogical(sectionOf(key, place), nameOf(key, place), value);
    else
        saveText(key, place, textOf(key, value));
}

template <typename Record, typename T> void save(const Key<Record, T>& key, const T& value)
{
    save(key, Place{}, value);
}

// The list forms.
void save(const Key<Unbound, ElementAttributes>& key, const Place& place, const ElementAttributes& attributes);
void save(const Key<Unbound, documents::Margins>& key, const documents::Margins& margins);
void save(const Key<Unbound, WindowRect>& key, const WindowRect& rect);
void saveExtensions(const Key<SettingsState, std::string>& key, const SettingsState& settings);
std::vector<std::string> wordsOf(const char* name, Section section, Suffix suffix, const Place& place,
                                 const std::string& defaultText = "");
template <typename Record, typename T>
std::vector<std::string> wordsOf(const Key<Record, T>& key, const Place& place = {},
                                 const std::string& defaultText = "")
{
    return wordsOf(key.name, key.section, key.suffix, place, defaultText);
}

// Bound rows: the member of the given record.
template <typename Record, typename T> void loadInto(const Key<Record, T>& key, Record& record, const Place& place = {})
{
    record.*key.member = load(key, place, record.*key.member);
}

template <typename Record, typename T>
void saveFrom(const Key<Record, T>& key, const Record& record, const Place& place = {})
{
    save(key, place, record.*key.member);
}

} // namespace lumbra::documents::keys
