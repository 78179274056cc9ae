// A surface that lays text out on another's metrics and draws nothing: the
// layout run on it tells how tall records are without touching the picture.
#pragma once

#include "output/surface.h"

#include <string>
#include <vector>

namespace lumbra::output {

// Measuring, fonts and positions go to the picture; drawing, clearing and pages are dropped.
class MeasuringSurface final : public Surface {
public:
    // Keeps a reference to the picture and no state of its own, so the picture has to outlive this
    // object.
    explicit MeasuringSurface(Surface& picture) : m_picture(picture) {}
    // The picture answers with the font it has at that moment, so the font has to be set, here or
    // on the picture, before measuring.
    float textWidth(std::string_view text) override { return m_picture.textWidth(text); }
    float textHeight(std::string_view text) override { return m_picture.textHeight(text); }
    // Dropping the text also means that nothing here moves the position: a caller that needs it
    // past the text has to set it itself.
    void print(std::string_view, bool) override {}
    float currentX() const override { return m_picture.currentX(); }
    float currentY() const override { return m_picture.currentY(); }
    // This moves the picture's own position and it stays moved after measuring; a caller that
    // wants the old one back has to save it first.
    void setCurrentX(float x) override { m_picture.setCurrentX(x); }
    void setCurrentY(float y) override { m_picture.setCurrentY(y); }
    void line(float, float, float, float, Color) override {}
    void box(float, float, float, float, Color) override {}
    int drawWidth() const override { return m_picture.drawWidth(); }
    // Passed on although line() and box() are dropped, so a width set while measuring still
    // applies to later drawing on the picture itself.
    void setDrawWidth(int pixels) override { m_picture.setDrawWidth(pixels); }
    std::string fontName() const override { return m_picture.fontName(); }
    // Font changes really reach the picture, so attributes noted as last put onto it hold whether
    // they went through this object or directly.
    void setFontName(const std::string& name) override { m_picture.setFontName(name); }
    float fontSize() const override { return m_picture.fontSize(); }
    void setFontSize(float points) override { m_picture.setFontSize(points); }
    bool fontBold() const override { return m_picture.fontBold(); }
    void setFontBold(bool on) override { m_picture.setFontBold(on); }
    bool fontItalic() const override { return m_picture.fontItalic(); }
    void setFontItalic(bool on) override { m_picture.setFontItalic(on); }
    bool fontStrikeThru() const override { return m_picture.fontStrikeThru(); }
    void setFontStrikeThru(bool on) override { m_picture.setFontStrikeThru(on); }
    bool fontUnderline() const override { return m_picture.fontUnderline(); }
    void setFontUnderline(bool on) override { m_picture.setFontUnderline(on); }
    Color foreColor() const override { return m_picture.foreColor(); }
    void setForeColor(Color color) override { m_picture.setForeColor(color); }
    void clear() override {}
    // Since no page is started, this call leaves the number that page() reads from the picture as
    // it was.
    void newPage() override {}
    void endDocument() override {}
    int page() const override { return m_picture.page(); }
    void setDocumentName(const std::string&) override {}
    // The picture's own pixel size, so that lengths converted from pixels to twips come out the
    // same as in a drawing run.
    int twipsPerPixelX() const override { return m_picture.twipsPerPixelX(); }
    int twipsPerPixelY() const override { return m_picture.twipsPerPixelY(); }
    float scaleLeft() const override { return m_picture.scaleLeft(); }
    float scaleTop() const override { return m_picture.scaleTop(); }
    float scaleWidth() const override { return m_picture.scaleWidth(); }
    float scaleHeight() const override { return m_picture.scaleHeight(); }
    std::vector<std::string> fonts() const override { return m_picture.fonts(); }

private:
    Surface& m_picture;
};

} // namespace lumbra::output
