/*
 * Puts an element's font and colour on the screen picture or the printer, and measures the
 * elements' fonts there. A cache per surface holds the last values set, so a call reaches the
 * surface only for attributes that differ. Code that changes a surface directly must therefore
 * have the cache reloaded, by the refresh argument on the display or RefreshPrinterCache on the
 * printer. The two metrics routines apply each element in turn, store its sizes in its own
 * attributes and then derive the sizes shared by the medium. Printer errors end as StatusAborted
 * in Status; other platform errors are thrown on.
 */
#include "output/elements.h"

#include "support/logging.h"
#include "support/status.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace lumbra::output {

using documents::Display;
using documents::Print;
using documents::Settings;
using support::Log;
using support::PlatformError;
using support::TraceScope;

namespace {

// Reads back what the surface uses now, so that applyThroughCache compares with the surface itself
// and not with an earlier request.
void loadCache(AttributeCache& cache, const Surface& surface)
{
    cache.Loaded = true;
    cache.ForeColor = surface.foreColor();
    cache.FontBold = surface.fontBold();
    cache.FontItalic = surface.fontItalic();
    cache.FontName = surface.fontName();
    cache.FontSize = surface.fontSize();
    cache.FontStrikeThru = surface.fontStrikeThru();
    cache.FontUnderline = surface.fontUnderline();
}

// The common steps 2 to 6; blankNameApplies is the printer's difference.
void applyThroughCache(Surface& surface, AttributeCache& cache, const ElementAttributes& a, bool blankNameApplies)
{
    if (a.ForeColor != cache.ForeColor) {
        surface.setForeColor(a.ForeColor);
        cache.ForeColor = a.ForeColor;
    }
    // The cache keeps its old size here, so the size is set again after the face. With 4 cached
    // and 10 wanted the surface gets 10, the face, then 10 once more; with 8 cached it gets 10
    // only after the face.
    if (a.FontSize != cache.FontSize && a.FontSize != 0 && cache.FontSize < SmallFontThreshold)
        surface.setFontSize(a.FontSize);
    if (a.FontName != cache.FontName) {
        // An empty name counts as blank too. The display then keeps its current face, while the
        // printer is given the blank name as it stands.
        bool blank = true;
        for (const char c : a.FontName)
            blank = blank && c == ' ';
        if (!blank || blankNameApplies) {
            surface.setFontName(a.FontName);
            cache.FontName = a.FontName;
        }
    }
    // A size of 0 means none was chosen, and the surface keeps the one it has.
    if (a.FontSize != cache.FontSize && a.FontSize != 0) {
        surface.setFontSize(a.FontSize);
        cache.FontSize = a.FontSize;
    }
    if (a.FontBold != cache.FontBold) {
        surface.setFontBold(a.FontBold);
        cache.FontBold = a.FontBold;
    }
    if (a.FontItalic != cache.FontItalic) {
        surface.setFontItalic(a.FontItalic);
        cache.FontItalic = a.FontItalic;
    }
    if (a.FontStrikeThru != cache.FontStrikeThru) {
        surface.setFontStrikeThru(a.FontStrikeThru);
        cache.FontStrikeThru = a.FontStrikeThru;
    }
    if (a.FontUnderline != cache.FontUnderline) {
        surface.setFontUnderline(a.FontUnderline);
        cache.FontUnderline = a.FontUnderline;
    }
}

bool isPrinterError(const PlatformError& e)
{
    return e.number == support::PlatformErrorNumber::Printer;
}

// Steps 2 to 5 of the measurement for one element.
void measureElement(Surface& surface, ElementAttributes& a)
{
    // The surface must already draw with this element's attributes. Five lines divided by five
    // take the line spacing into the height, and averaging 100 characters spreads the rounding of
    // a single width.
    a.LineHeight = surface.textHeight("X\r\nX\r\nX\r\nX\r\nX") / 5;
    a.CharWidth = surface.textWidth(std::string(100, 'X')) / 100;
    a.SpaceWidth = surface.textWidth(std::string(100, ' ')) / 100;
}

void finishMetrics(int medium, float charWidthSum)
{
    OutputShared& out = Output();
    // Rounding and division both give whole numbers: a sum of 433.4 becomes 433, and 433 / 5 gives
    // 86.
    const long whole = std::lround(charWidthSum);
    // Divided by one more than the number of source elements.
    out.WhiteSpaceSize[medium] = static_cast<float>(whole / 5);
    out.IndentSize[medium] = out.WhiteSpaceSize[medium];
    out.ConnectorSize[medium] = out.WhiteSpaceSize[medium];
}

} // namespace

Surface& MediumSurface(int medium)
{
    Surface* surface = medium == Display ? Output().DisplayPicture : Output().Printer;
    if (surface == nullptr)
        support::RaiseStatus(support::StatusNotInitialized, static_cast<int16_t>(medium));
    return *surface;
}

void SetDisplayAttributes(const ElementAttributes& attributes, bool refresh)
{
    Surface& surface = MediumSurface(Display);
    AttributeCache& cache = Output().DisplayCache;
    if (refresh || !cache.Loaded)
        loadCache(cache, surface);
    applyThroughCache(surface, cache, attributes, false);
}

void SetPrinterAttributes(const ElementAttributes& attributes)
{
    Surface& surface = MediumSurface(Print);
    OutputShared& out = Output();
    try {
        // The flag is cleared only after the reload has come through, so a printer error during it
        // leaves the request standing for the next call.
        if (out.RefreshPrinterCache || !out.PrinterCache.Loaded) {
            loadCache(out.PrinterCache, surface);
            out.RefreshPrinterCache = false;
        }
        applyThroughCache(surface, out.PrinterCache, attributes, true);
    } catch (const PlatformError& e) {
        if (!isPrinterError(e))
            throw;
        // The error is not thrown to the caller, who has to look at Status after the call.
        support::Status = support::StatusAborted;
    }
}

void SetMediumAttributes(int medium, const ElementAttributes& attributes)
{
    if (medium == Display)
        SetDisplayAttributes(attributes, false);
    else
        SetPrinterAttributes(attributes);
}

void GetScreenFontMetrics()
{
    TraceScope trace(Log.LogTraceApp, "GetScreenFontMetrics");
    Surface& surface = MediumSurface(Display);
    OutputShared& out = Output();
    documents::ElementTable& elements = Settings().Elements;
    out.MaxFontHeight[Display] = 0;
    float sum = 0;
    for (int e = 1; e <= documents::ElementCount; ++e) {
        ElementAttributes& a = elements[e].Attributes[Display];
        // Reloading the cache for each element makes the measurement independent of whatever was
        // set on the picture before.
        SetDisplayAttributes(a, true);
        measureElement(surface, a);
        // Page heads and the project file get their own sizes, but stay out of the shared height
        // and the width sum.
        if (e != documents::PageHeads && e != documents::ProjectFile) {
            sum += a.CharWidth;
            out.MaxFontHeight[Display] = std::max(out.MaxFontHeight[Display], a.LineHeight);
        }
    }
    finishMetrics(Display, sum);
    out.TwipsPerPixelX[Display] = static_cast<int16_t>(surface.twipsPerPixelX());
    out.TwipsPerPixelY[Display] = static_cast<int16_t>(surface.twipsPerPixelY());
    // The continuation mark is measured in the key words' font, and the picture is left with that
    // font.
    SetDisplayAttributes(elements[documents::KeyWords].Attributes[Display], false);
    out.ContinueSize[Display] = surface.textWidth(ContinuationMark);
}

void GetPrinterFontMetrics()
{
    TraceScope trace(Log.LogTraceApp, "GetPrinterFontMetrics");
    Surface& surface = MediumSurface(Print);
    OutputShared& out = Output();
    documents::ElementTable& elements = Settings().Elements;
    out.MaxFontHeight[Print] = 0;
    float sum = 0;
    try {
        // Status is tested before the first element too: if it is StatusAborted on entry, nothing
        // is measured and MaxFontHeight stays 0.
        for (int e = 1; e <= documents::ElementCount && support::Status != support::StatusAborted; ++e) {
            ElementAttributes& a = elements[e].Attributes[Print];
            SetPrinterAttributes(a);
            if (support::Status == support::StatusAborted)
                return;
            measureElement(surface, a);
            if (e != documents::PageHeads && e != documents::ProjectFile) {
                sum += a.CharWidth;
                out.MaxFontHeight[Print] = std::max(out.MaxFontHeight[Print], a.LineHeight);
            }
        }
        if (support::Status == support::StatusAborted)
            return;
        // An abort returns before this point, so the white space, indent and connector sizes keep
        // their former values.
        finishMetrics(Print, sum);
        out.TwipsPerPixelX[Print] = static_cast<int16_t>(surface.twipsPerPixelX());
        out.TwipsPerPixelY[Print] = static_cast<int16_t>(surface.twipsPerPixelY());
        SetPrinterAttributes(elements[documents::KeyWords].Attributes[Print]);
        if (support::Status == support::StatusAborted)
            return;
        out.ContinueSize[Print] = surface.textWidth(ContinuationMark);
    } catch (const PlatformError& e) {
        if (!isPrinterError(e))
            throw;
        support::Status = support::StatusAborted;
    }
}

bool SameFontFace(const std::string& requested, const std::string& actual)
{
    const auto normal = [](const std::string& name) {
        std::string s = name;
        // The suffix is cut from the first " [" on, and only if the name's last character is "]".
        // " Courier [urw]" thus ends as "courier", the same as "COURIER ".
        const size_t bracket = s.find(" [");
        if (bracket != std::string::npos && !s.empty() && s.back() == ']')
            s.erase(bracket);
        // A name of nothing but blanks becomes empty, so two blank names count as the same face.
        const size_t first = s.find_first_not_of(' ');
        if (first == std::string::npos)
            return std::string();
        s = s.substr(first, s.find_last_not_of(' ') - first + 1);
        // tolower is undefined for negative values, hence the step through unsigned char for
        // characters above 127.
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return normal(requested) == normal(actual);
}

} // namespace lumbra::output
