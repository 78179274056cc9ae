/*
 * Measures and draws text, lines and boxes through a QPainter, turning twips into painter units.
 * Widths and glyphs are cached per font; a font setter ends in fontChanged(), which lets go of the
 * current cache entry and moves the style counter on. On a device that joins runs, print() only
 * collects neighbouring tokens, while the current position advances at once. flushText() draws the
 * collected run at a line end, before a line or box, or when a token cannot join it.
 */
#include "platform/qt/painter_surface.h"

#include "platform/qt/source_text.h"
#include "support/status.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace lumbra::platform::qt {

using support::PlatformError;
using support::PlatformErrorNumber::InvalidPropertyValue;

namespace {

// Sizes outside this range are refused, as a picture refuses them.
constexpr float MaxFontPoints = 2048;
// Below this no face draws a readable glyph, and Qt's matching picks odd faces.
constexpr float MinFontPoints = 1;

// The setters call this before they change anything, so a refused value leaves the surface as it
// was.
[[noreturn]] void refuse()
{
    throw PlatformError(InvalidPropertyValue, "Invalid property value");
}

} // namespace

PainterSurface::PainterSurface()
{
    // fontChanged() is not needed here: nothing has been measured yet and m_current is still null.
    m_font.setPointSizeF(12);
    // Without kerning a text is as wide as its pieces together, which the cutting of tokens relies on.
    m_font.setKerning(false);
}

QColor PainterSurface::toQColor(output::Color color)
{
    // Red sits in the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QString PainterSurface::decode(std::string_view bytes)
{
    return DecodeSource(bytes);
}

namespace {

// Fonts and texts kept before a cache starts over.
constexpr std::size_t MaxFontsMeasured = 16;
// Applies to each font's widths and glyph runs separately.
constexpr qsizetype MaxTextsMeasured = 50000;

} // namespace

PainterSurface::FontMeasures& PainterSurface::measures()
{
    // The shortcut holds only while m_font is unchanged, so whoever changes m_font must null
    // m_current.
    if (m_current != nullptr)
        return *m_current;
    for (const std::unique_ptr<FontMeasures>& known : m_measures) {
        if (known->font == m_font) {
            m_current = known.get();
            return *m_current;
        }
    }
    // The 17th font pushes out the entry created first, even if that one was used lately, since a
    // hit does not move an entry back. m_current is null at this point and cannot be left pointing
    // at it.
    if (m_measures.size() >= MaxFontsMeasured)
        m_measures.erase(m_measures.begin());
    m_measures.push_back(std::make_unique<FontMeasures>(
        FontMeasures{m_font, QFontMetricsF(m_font, metricsDevice()), {}, {}, false, {}}));
    m_current = m_measures.back().get();
    return *m_current;
}

const QFontMetricsF& PainterSurface::metrics()
{
    return measures().metrics;
}

// Returns painter units, not twips; callers multiply by twipsPerUnit().
double PainterSurface::advance(const QString& text)
{
    FontMeasures& font = measures();
    const auto known = font.advances.constFind(text);
    if (known != font.advances.constEnd())
        return known.value();
    if (font.advances.size() >= MaxTextsMeasured)
        font.advances.clear();
    // Where texts are drawn as glyph runs, they are measured as the runs are
    // laid: by the glyphs' own advances, without shaping.
    const ShapedText* glyphs = joinsTextRuns() ? shaped(font, text) : nullptr;
    // Without glyphs Qt's own measure is used, just as flushText() then falls back to drawText().
    const double width = glyphs != nullptr ? glyphs->width : font.metrics.horizontalAdvance(text);
    font.advances.insert(text, width);
    return width;
}

// Must follow every lasting change to m_font. The style grows even when a setter repeats the old
// value, so that also ends the joining of a pending run.
void PainterSurface::fontChanged()
{
    m_current = nullptr;
    ++m_style;
}

float PainterSurface::textWidth(std::string_view text)
{
    // Without a carriage return the text is one line and needs no splitting. Otherwise the widest
    // line counts: for "ABC\r\nD" the larger of the two widths.
    if (text.find('\r') == std::string_view::npos)
        return static_cast<float>(advance(decode(text)) * twipsPerUnit());
    double widest = 0;
    for (const QString& line : decode(text).split(QStringLiteral("\r\n")))
        widest = std::max(widest, advance(line));
    return static_cast<float>(widest * twipsPerUnit());
}

float PainterSurface::textHeight(std::string_view text)
{
    // Splitting keeps empty parts: an empty text is one line high, and "A\r\n" is two.
    const qsizetype lines = decode(text).split(QStringLiteral("\r\n")).size();
    return static_cast<float>(static_cast<double>(lines) * lineSpacing(metrics()) * twipsPerUnit());
}

// Appends the text to the pending run if it would land where the run would put it anyway. On false
// the run is untouched, and print() draws it and starts another.
bool PainterSurface::joinRun(const QString& shown)
{
    if (!m_run.active || m_run.style != m_style || m_run.y != m_y)
        return false;
    const float gap = m_x - m_run.endX;
    if (std::fabs(gap) < 0.01F) {
        m_run.text += shown;
        return true;
    }
    // The blanks between two tokens, when the gap is a whole number of them.
    const float blank = static_cast<float>(advance(QStringLiteral(" ")) * twipsPerUnit());
    // A negative gap means the position moved back over text already in the run; blanks cannot
    // express that.
    if (!(blank > 0) || gap < 0)
        return false;
    // With a blank of 120 twips, a gap of 360 gives 3 blanks. A gap of 300 also rounds to 3, but 3
    // * 120 is 60 twips off, so the text starts its own run. A gap under half a blank rounds to 0
    // and is refused.
    const float count = std::round(gap / blank);
    if (count < 1 || count > 16 || std::fabs(gap - count * blank) > 0.5F)
        return false;
    m_run.text += QString(static_cast<qsizetype>(count), QLatin1Char(' '));
    m_run.text += shown;
    return true;
}

// The pointer leads into the font's hash, so use it before another text is shaped in that font: an
// insertion or a clear may invalidate it.
const PainterSurface::ShapedText* PainterSurface::shaped(FontMeasures& font, const QString& text)
{
    const auto known = font.runs.constFind(text);
    if (known != font.runs.constEnd())
        return &known.value();
    // Set before the attempt, so a font without a raw form is not tried again for each text.
    if (!font.rawTried) {
        font.rawTried = true;
        // Glyphs alone carry no underline or strikeout, so such fonts get no raw form and are left
        // to drawText().
        if (!font.font.underline() && !font.font.strikeOut())
            font.raw = QRawFont::fromFont(QFont(font.font, metricsDevice()));
    }
    if (!font.raw.isValid())
        return nullptr;
    const QList<quint32> glyphs = font.raw.glyphIndexesForString(text);
    // Exactly one glyph for each UTF-16 unit is required, and index 0 stands for a missing glyph.
    // A surrogate pair, for one, yields fewer glyphs than units and is turned down.
    if (glyphs.size() != text.size() || glyphs.contains(0))
        return nullptr;
    const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF at(0, 0);
    // Each glyph starts where the advances before it end: advances of 6, 6 and 7 give positions 0,
    // 6 and 12 and a width of 19.
    for (const QPointF& step : advances) {
        positions.append(at);
        at += step;
    }
    if (font.runs.size() >= MaxTextsMeasured)
        font.runs.clear();
    ShapedText result;
    result.run.setRawFont(font.raw);
    result.run.setGlyphIndexes(glyphs);
    result.run.setPositions(positions);
    result.width = at.x();
    return &font.runs.insert(text, result).value();
}

void PainterSurface::flushText()
{
    if (!m_run.active)
        return;
    // Cleared first, so if activePainter() throws, the run is dropped rather than left pending.
    m_run.active = false;
    QPainter& painter = activePainter();
    painter.setPen(toQColor(m_runColor));
    const QFont current = m_font;
    // measures() looks up by m_font, so the run's font stands in for a moment. m_current is nulled
    // on both sides of the swap to force a fresh lookup; m_style stays, as the user's font has not
    // changed.
    m_font = m_runFont;
    m_current = nullptr;
    const ShapedText* glyphs = shaped(measures(), m_run.text);
    m_font = current;
    m_current = nullptr;
    if (glyphs != nullptr) {
        painter.drawGlyphRun(m_run.origin, glyphs->run);
        return;
    }
    painter.setFont(m_runFont);
    painter.drawText(m_run.origin, m_run.text);
}

void PainterSurface::print(std::string_view text, bool lineEnd)
{
    const QFontMetricsF& measured = metrics();
    if (!text.empty()) {
        QPainter& painter = activePainter();
        const QString shown = decode(text);
        if (joinsTextRuns()) {
            if (!joinRun(shown)) {
                flushText();
                m_run.active = true;
                m_run.text = shown;
                // Only the first token fixes the origin; later ones follow from the widths of the
                // text before them. Font and colour are copied because they may change before the
                // run is drawn.
                m_run.origin = QPointF(toUnits(m_x), toUnits(m_y) + baseline(measured));
                m_run.y = m_y;
                m_run.style = m_style;
                m_runFont = m_font;
                m_runColor = m_color;
            }
        } else {
            painter.setFont(m_font);
            painter.setPen(toQColor(m_color));
            // The current position is the text's top-left corner; Qt draws at the baseline.
            painter.drawText(QPointF(toUnits(m_x), toUnits(m_y) + baseline(measured)), shown);
        }
        // Advances even though the text may still be pending. endX takes the same value, so a
        // token printed right after it sees a gap of 0.
        m_x += static_cast<float>(advance(shown) * twipsPerUnit());
        m_run.endX = m_x;
    }
    // An empty text with lineEnd still moves down one line.
    if (lineEnd) {
        flushText();
        m_x = 0;
        m_y += static_cast<float>(lineSpacing(measured) * twipsPerUnit());
    }
}

double PainterSurface::lineSpacing(const QFontMetricsF& metrics) const
{
    return metrics.lineSpacing();
}

double PainterSurface::baseline(const QFontMetricsF& metrics) const
{
    return metrics.ascent();
}

void PainterSurface::line(float x1, float y1, float x2, float y2, output::Color color)
{
    flushText();
    QPainter& painter = activePainter();
    QPen pen(toQColor(color));
    pen.setWidthF(m_drawWidth);
    // A flat cap ends the line exactly at its end points instead of half a pen width beyond.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(toUnits(x1), toUnits(y1)), QPointF(toUnits(x2), toUnits(y2)));
}

void PainterSurface::box(float x1, float y1, float x2, float y2, output::Color color)
{
    flushText();
    QPainter& painter = activePainter();
    const QRectF rect(QPointF(toUnits(x1), toUnits(y1)), QPointF(toUnits(x2), toUnits(y2)));
    // The corners may come in any order; normalizing turns a negative width or height around.
    painter.fillRect(rect.normalized(), toQColor(color));
}

void PainterSurface::setDrawWidth(int pixels)
{
    if (pixels < 1 || pixels > 32767)
        refuse();
    m_drawWidth = pixels;
}

std::string PainterSurface::fontName() const
{
    // The family Qt's matching actually found, which can differ from the name that was set.
    // fontSize() reports the matched size in the same way.
    return QFontInfo(m_font).family().toStdString();
}

void PainterSurface::setFontName(const std::string& name)
{
    const QString family = QString::fromStdString(name).trimmed();
    if (family.isEmpty())
        refuse();
    m_font.setFamily(family);
    // Where no face of that name is installed the platform substitutes one: a Courier stays monospaced.
    m_font.setStyleHint(family.startsWith("courier", Qt::CaseInsensitive) ? QFont::TypeWriter : QFont::AnyStyle);
    fontChanged();
}

float PainterSurface::fontSize() const
{
    return static_cast<float>(QFontInfo(m_font).pointSizeF());
}

void PainterSurface::setFontSize(float points)
{
    // Written as a negation so that NaN is refused too; 1 and 2048 themselves pass.
    if (!(points >= MinFontPoints) || points > MaxFontPoints)
        refuse();
    m_font.setPointSizeF(points);
    fontChanged();
}

bool PainterSurface::fontBold() const
{
    return m_font.bold();
}

void PainterSurface::setFontBold(bool on)
{
    m_font.setBold(on);
    fontChanged();
}

bool PainterSurface::fontItalic() const
{
    return m_font.italic();
}

void PainterSurface::setFontItalic(bool on)
{
    m_font.setItalic(on);
    fontChanged();
}

void PainterSurface::setFontStrikeThru(bool on)
{
    m_font.setStrikeOut(on);
    fontChanged();
}

void PainterSurface::setFontUnderline(bool on)
{
    m_font.setUnderline(on);
    fontChanged();
}

void PainterSurface::setForeColor(output::Color color)
{
    // Colour does not affect measurements, so only the style moves on and the cache entry stays
    // current.
    m_color = color;
    ++m_style;
}

std::vector<std::string> PainterSurface::fonts() const
{
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toStdString());
    return names;
}

} // namespace lumbra::platform::qt
