#include "platform/qt/painter_surface.h"

#include "support/cp1252.h"
#include "support/status.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPen>

#include <algorithm>

namespace lumbra::platform::qt {

using support::PlatformError;
using support::PlatformErrorNumber::InvalidPropertyValue;

namespace {

// Sizes outside this range are refused, as a picture refuses them.
constexpr float MaxFontPoints = 2048;
// Below this no face draws a readable glyph, and Qt's matching picks odd faces.
constexpr float MinFontPoints = 1;

[[noreturn]] void refuse()
{
    throw PlatformError(InvalidPropertyValue, "Invalid property value");
}

}  // namespace

PainterSurface::PainterSurface()
{
    m_font.setPointSizeF(12);
    // Without kerning a text is as wide as its pieces together, which the cutting of tokens relies on.
    m_font.setKerning(false);
}

QColor PainterSurface::toQColor(output::Color color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QString PainterSurface::decode(std::string_view bytes)
{
    const std::u32string text = support::Cp1252ToUtf32(bytes);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

float PainterSurface::textWidth(std::string_view text)
{
    const QFontMetricsF metrics(m_font, metricsDevice());
    double widest = 0;
    for (const QString& line : decode(text).split(QStringLiteral("\r\n")))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return static_cast<float>(widest * twipsPerUnit());
}

float PainterSurface::textHeight(std::string_view text)
{
    const QFontMetricsF metrics(m_font, metricsDevice());
    const qsizetype lines = decode(text).split(QStringLiteral("\r\n")).size();
    return static_cast<float>(static_cast<double>(lines) * lineSpacing(metrics) * twipsPerUnit());
}

void PainterSurface::print(std::string_view text, bool lineEnd)
{
    const QFontMetricsF metrics(m_font, metricsDevice());
    if (!text.empty()) {
        QPainter& painter = activePainter();
        painter.setFont(m_font);
        painter.setPen(toQColor(m_color));
        const QString shown = decode(text);
        // The current position is the text's top-left corner; Qt draws at the baseline.
        painter.drawText(QPointF(toUnits(m_x), toUnits(m_y) + baseline(metrics)), shown);
        m_x += static_cast<float>(metrics.horizontalAdvance(shown) * twipsPerUnit());
    }
    if (lineEnd) {
        m_x = 0;
        m_y += static_cast<float>(lineSpacing(metrics) * twipsPerUnit());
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
    QPainter& painter = activePainter();
    QPen pen(toQColor(color));
    pen.setWidthF(m_drawWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(toUnits(x1), toUnits(y1)), QPointF(toUnits(x2), toUnits(y2)));
}

void PainterSurface::box(float x1, float y1, float x2, float y2, output::Color color)
{
    QPainter& painter = activePainter();
    const QRectF rect(QPointF(toUnits(x1), toUnits(y1)), QPointF(toUnits(x2), toUnits(y2)));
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
}

float PainterSurface::fontSize() const
{
    return static_cast<float>(QFontInfo(m_font).pointSizeF());
}

void PainterSurface::setFontSize(float points)
{
    if (!(points >= MinFontPoints) || points > MaxFontPoints)
        refuse();
    m_font.setPointSizeF(points);
}

bool PainterSurface::fontBold() const
{
    return m_font.bold();
}

void PainterSurface::setFontBold(bool on)
{
    m_font.setBold(on);
}

bool PainterSurface::fontItalic() const
{
    return m_font.italic();
}

void PainterSurface::setFontItalic(bool on)
{
    m_font.setItalic(on);
}

std::vector<std::string> PainterSurface::fonts() const
{
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toStdString());
    return names;
}

}  // namespace lumbra::platform::qt
