#include "platform/qt/display_surface.h"

#include <algorithm>
#include <cmath>

namespace lumbra::platform::qt {

DisplaySurface::DisplaySurface(QSize logicalSize, qreal devicePixelRatio, qreal logicalDpi)
    : m_logicalSize(logicalSize), m_ratio(devicePixelRatio > 0 ? devicePixelRatio : 1.0),
      m_logicalDpi(logicalDpi > 0 ? logicalDpi : 96.0)
{
    makeImage();
}

DisplaySurface::~DisplaySurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

void DisplaySurface::makeImage()
{
    if (m_painter.isActive())
        m_painter.end();
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(m_logicalSize.width() * m_ratio))),
                       std::max(1, static_cast<int>(std::ceil(m_logicalSize.height() * m_ratio))));
    m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(m_ratio);
    // Fonts are sized from the image's resolution: make it the screen's logical DPI.
    const int dotsPerMeter = static_cast<int>(std::lround(m_logicalDpi / 0.0254));
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    m_image.fill(toQColor(m_backColor));
    resetPosition();
}

void DisplaySurface::resize(QSize logicalSize, qreal devicePixelRatio)
{
    m_logicalSize = logicalSize;
    m_ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    makeImage();
}

QImage DisplaySurface::finishedImage()
{
    if (m_painter.isActive())
        m_painter.end();
    return m_image;
}

QPainter& DisplaySurface::activePainter()
{
    if (!m_painter.isActive()) {
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }
    return m_painter;
}

void DisplaySurface::clear()
{
    if (m_painter.isActive())
        m_painter.end();
    m_image.fill(toQColor(m_backColor));
    resetPosition();
}

namespace {
// Hinted glyphs can reach below the font's descent; these reach lowest.
const QString LowestInk = QStringLiteral("_gjpqy,;");
} // namespace

double DisplaySurface::lineSpacing(const QFontMetricsF& metrics) const
{
    return std::ceil(metrics.lineSpacing() - 1e-6);
}

double DisplaySurface::baseline(const QFontMetricsF& metrics) const
{
    // Measuring the ink is slow and every token is printed through here: once per font. The fonts
    // alternate token by token (and with the line numbers' Page Heads), so every font keeps its own.
    const QFont& current = font();
    for (const auto& [known, baseline] : m_baselines)
        if (known == current)
            return baseline;
    const double below = std::max(metrics.descent(), metrics.tightBoundingRect(LowestInk).bottom());
    const double baseline = std::max(0.0, std::min(metrics.ascent(), lineSpacing(metrics) - below));
    if (m_baselines.size() >= MaxBaselinesKept)
        m_baselines.erase(m_baselines.begin());
    m_baselines.emplace_back(current, baseline);
    return baseline;
}

int DisplaySurface::twipsPerPixelX() const
{
    return static_cast<int>(std::lround(1440.0 / m_logicalDpi));
}

float DisplaySurface::scaleWidth() const
{
    return static_cast<float>(m_logicalSize.width() * twipsPerUnit());
}

float DisplaySurface::scaleHeight() const
{
    return static_cast<float>(m_logicalSize.height() * twipsPerUnit());
}

} // namespace lumbra::platform::qt
