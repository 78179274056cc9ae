// The display picture: each screenful is drawn off screen on a QImage and then
// shown in one step (finishedImage), so nobody sees a half-drawn screen.
//
// The image is sized in device pixels and carries the screen's device pixel
// ratio, so text stays crisp on high-DPI screens; painter units are logical
// pixels and one of them is 1440 / logical DPI twips.
#pragma once

#include "platform/qt/painter_surface.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <utility>
#include <vector>

namespace lumbra::platform::qt {

class DisplaySurface : public PainterSurface {
public:
    // logicalSize in logical pixels; logicalDpi 96 gives 15 twips per pixel.
    DisplaySurface(QSize logicalSize, qreal devicePixelRatio = 1.0, qreal logicalDpi = 96.0);
    ~DisplaySurface() override;

    // A new size empties the picture.
    void resize(QSize logicalSize, qreal devicePixelRatio);
    QSize logicalSize() const { return m_logicalSize; }

    // The picture as drawn so far, ready to be shown; drawing may go on after.
    QImage finishedImage();

    void clear() override;
    void newPage() override {}
    void endDocument() override {}
    int page() const override { return 1; }
    void setDocumentName(const std::string&) override {}
    int twipsPerPixelX() const override;
    float scaleWidth() const override;
    float scaleHeight() const override;

protected:
    QPaintDevice* metricsDevice() override { return &m_image; }
    QPainter& activePainter() override;
    double twipsPerUnit() const override { return 1440.0 / m_logicalDpi; }
    // Whole pixels per line, and a baseline that keeps the ink of "_" and of
    // descenders inside the line: the cells of the next line are painted after
    // it and would cover whatever reached below.
    double lineSpacing(const QFontMetricsF& metrics) const override;
    double baseline(const QFontMetricsF& metrics) const override;

private:
    void makeImage();

    QSize m_logicalSize;
    qreal m_ratio;
    qreal m_logicalDpi;
    output::Color m_backColor = 0xFFFFFF;
    QImage m_image;
    QPainter m_painter;
    // The baseline of each font printed with, the oldest dropped beyond MaxBaselinesKept.
    static constexpr std::size_t MaxBaselinesKept = 16;
    mutable std::vector<std::pair<QFont, double>> m_baselines;
};

} // namespace lumbra::platform::qt
