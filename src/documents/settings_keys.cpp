/*
 * Turns a key row and a place into a section and key name, and writes the values made of several
 * words. The header's templates resolve rows through the same sectionOf and nameOf, so reading and
 * writing a row meet at one key. The save functions here format a record and leave refused writes
 * to settings_io.
 */
#include "documents/settings_keys.h"

namespace lumbra::documents::keys {

std::string sectionOf(Section section, const Place& place)
{
    switch (section) {
    case Section::Debug:
        return "Debug";
    case Section::Dialect:
        return "Dialect";
    case Section::Display:
        return "Display";
    case Section::Files:
        return "Files";
    case Section::Format:
        return "Format";
    case Section::General:
        return "General";
    case Section::Special:
        return "Special";
    case Section::View:
        return "View";
    case Section::Printer:
        return place.printer.empty() ? printerSection() : printerSection(std::string(place.printer));
    case Section::PdfPrinter:
        return pdfPrinterSection();
    case Section::Medium:
        // Any medium but Print, including the 0 of a default Place, lands in Display.
        return place.medium == Print ? printerSection() : "Display";
    }
    return "";
}

std::string nameOf(const char* name, Suffix suffix, const Place& place)
{
    switch (suffix) {
    case Suffix::Medium:
        // Medium 2 turns Code into Code.Print; a medium out of range leaves the name with a bare
        // trailing dot.
        return std::string(name) + "." + MediumName(place.medium);
    case Suffix::Element:
        return std::string(name) + "." + ElementName(place.element);
    case Suffix::None:
        break;
    }
    return name;
}

settings_io::WriteBack logicalWriteBack(Section section, int medium, bool fallback)
{
    using settings_io::WriteBack;
    if (section == Section::Printer || (section == Section::Medium && medium == Print))
        return WriteBack::Always;
    // Writing back only a value equal to the default fills in missing keys: with a false fallback
    // a missing key is stored as No, while a stored Yes is not rewritten.
    return fallback ? WriteBack::WhenTrue : WriteBack::WhenFalse;
}

void save(const Key<Unbound, ElementAttributes>& key, const Place& place, const ElementAttributes& attributes)
{
    settings_io::store(sectionOf(key, place), nameOf(key, place), formatFontAttr(attributes));
}

void save(const Key<Unbound, documents::Margins>& key, const documents::Margins& margins)
{
    // The words carry no labels, so position alone tells the sides apart: the built-in margins go
    // out as 720 1440 720 720.
    settings_io::storeWords(sectionOf(key), nameOf(key),
                            {formatNumber(margins.Bottom), formatNumber(margins.Left), formatNumber(margins.Right),
                             formatNumber(margins.Top)});
}

void save(const Key<Unbound, WindowRect>& key, const WindowRect& rect)
{
    settings_io::storeWords(
        sectionOf(key), nameOf(key),
        {formatNumber(rect.Left), formatNumber(rect.Top), formatNumber(rect.Width), formatNumber(rect.Height)});
}

void saveExtensions(const Key<SettingsState, std::string>& key, const SettingsState& settings)
{
    // The record runs extensions together, so BASTXT has to be split into BAS and TXT first.
    settings_io::storeWords(sectionOf(key), nameOf(key), unpackExtensions(settings.*key.member));
}

std::vector<std::string> wordsOf(const char* name, Section section, Suffix suffix, const Place& place,
                                 const std::string& defaultText)
{
    return settings_io::wordsRead(sectionOf(section, place), nameOf(name, suffix, place), defaultText);
}

} // namespace lumbra::documents::keys
