// What the display picture and the printer share: a font, a colour, a pen and a
// current position in twips, drawn through a QPainter on some paint device.
// Subclasses say which device, how many twips one painter unit is, and when the
// painter is begun.
#pragma once

#include "output/surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <QGlyphRun>
#include <QHash>
#include <QRawFont>

#include <memory>
#include <vector>

namespace lumbra::platform::qt {

class PainterSurface : public output::Surface {
public:
    PainterSurface();

    float textWidth(std::string_view text) override;
    float textHeight(std::string_view text) override;
    void print(std::string_view text, bool lineEnd) override;
    float currentX() const override { return m_x; }
    float currentY() const override { return m_y; }
    void setCurrentX(float x) override { m_x = x; }
    void setCurrentY(float y) override { m_y = y; }
    void line(float x1, float y1, float x2, float y2, output::Color color) override;
    void box(float x1, float y1, float x2, float y2, output::Color color) override;
    int drawWidth() const override { return m_drawWidth; }
    void setDrawWidth(int pixels) override;

    std::string fontName() const override;
    void setFontName(const std::string& name) override;
    float fontSize() const override;
    void setFontSize(float points) override;
    bool fontBold() const override;
    void setFontBold(bool on) override;
    bool fontItalic() const override;
    void setFontItalic(bool on) override;
    bool fontStrikeThru() const override { return m_font.strikeOut(); }
    void setFontStrikeThru(bool on) override;
    bool fontUnderline() const override { return m_font.underline(); }
    void setFontUnderline(bool on) override;
    output::Color foreColor() const override { return m_color; }
    void setForeColor(output::Color color) override;

    std::vector<std::string> fonts() const override;

    // Square pixels, and the drawing area starts at the device's origin.
    int twipsPerPixelY() const override { return twipsPerPixelX(); }
    float scaleLeft() const override { return 0; }
    float scaleTop() const override { return 0; }

    const QFont& font() const { return m_font; }

    static QColor toQColor(output::Color color);
    // Source bytes as a QString, in the code page of the settings.
    static QString decode(std::string_view bytes);

protected:
    // The device fonts are measured on; valid even while nothing is drawn.
    virtual QPaintDevice* metricsDevice() = 0;
    // A painter ready to draw; may begin a document. Throws on failure.
    virtual QPainter& activePainter() = 0;
    // Twips per painter unit.
    virtual double twipsPerUnit() const = 0;

    // Painter units from a line's top to the next line's top, and to the text's baseline.
    virtual double lineSpacing(const QFontMetricsF& metrics) const;
    virtual double baseline(const QFontMetricsF& metrics) const;

    double toUnits(float twips) const { return twips / twipsPerUnit(); }
    void resetPosition() { m_x = m_y = 0; }

    // Texts printed one after another on the same line in the same font and
    // colour are drawn as one run (with the blanks between them), which costs
    // a paint engine such as PDF's far less than one call a token. A device
    // that joins runs draws the pending run before anything else is drawn.
    virtual bool joinsTextRuns() const { return false; }
    void flushText();
    void dropText() { m_run.active = false; }

private:
    struct TextRun {
        bool active = false;
        QString text;
        QPointF origin;    // painter units, at the baseline
        float y = 0;       // twips: the line the run is on
        float endX = 0;    // twips: where the next joined text must start
        quint64 style = 0; // m_style when the run began
    };
    struct ShapedText {
        QGlyphRun run;
        double width = 0; // painter units: the sum of the glyphs' advances
    };
    // The measurements of one font: texts are measured once while the font is
    // in use (a listing repeats its keywords and names on every page).
    struct FontMeasures {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> advances; // painter units
        QRawFont raw;                    // the font at the device's resolution, for glyph runs
        bool rawTried = false;
        QHash<QString, ShapedText> runs; // texts as glyphs, found once
    };
    // The text's glyphs in the font, or null where the font has no raw form or
    // lacks a character (drawing then finds a fallback face).
    const ShapedText* shaped(FontMeasures& font, const QString& text);
    const QFontMetricsF& metrics();
    double advance(const QString& text);
    FontMeasures& measures();
    void fontChanged();
    bool joinRun(const QString& shown);

    std::vector<std::unique_ptr<FontMeasures>> m_measures; // one per font used, most recent last
    FontMeasures* m_current = nullptr;                     // the current font's; null until needed
    TextRun m_run;
    QFont m_runFont; // the font and colour the pending run is drawn in
    output::Color m_runColor = 0;
    quint64 m_style = 0; // grows with every font or colour change
    QFont m_font;
    output::Color m_color = 0;
    int m_drawWidth = 1;
    float m_x = 0;
    float m_y = 0;
};

} // namespace lumbra::platform::qt
