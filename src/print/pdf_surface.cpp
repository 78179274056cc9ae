#include "print/pdf_surface.h"

#include "support/status.h"

namespace lumbra::print {

// The first version keeps the surface's state only; the writer follows.
struct PdfSurface::State {
    Options options;
    std::string pendingPath;
    std::string lastDocument;
    std::string fontName = "Courier";
    float fontSize = 12;
    bool bold = false, italic = false, strike = false, underline = false;
    output::Color color = 0;
    int drawWidth = 1;
    float x = 0, y = 0;
    int page = 1;
};

PdfSurface::PdfSurface(Options options) : m_state(std::make_unique<State>())
{
    m_state->options = std::move(options);
}
PdfSurface::~PdfSurface() = default;
void PdfSurface::setOutputPath(const std::string& finalPath) { m_state->pendingPath = finalPath; }
void PdfSurface::finish() {}
double PdfSurface::paperWidth() const { return m_state->options.paperWidth > 0 ? m_state->options.paperWidth : 595.276; }
double PdfSurface::paperHeight() const { return m_state->options.paperHeight > 0 ? m_state->options.paperHeight : 841.89; }
float PdfSurface::textWidth(std::string_view text) { return static_cast<float>(text.size()) * m_state->fontSize * 12; }
float PdfSurface::textHeight(std::string_view) { return m_state->fontSize * 20; }
void PdfSurface::print(std::string_view text, bool lineEnd)
{
    m_state->x += textWidth(text);
    if (lineEnd) {
        m_state->x = 0;
        m_state->y += textHeight(text);
    }
}
float PdfSurface::currentX() const { return m_state->x; }
float PdfSurface::currentY() const { return m_state->y; }
void PdfSurface::setCurrentX(float x) { m_state->x = x; }
void PdfSurface::setCurrentY(float y) { m_state->y = y; }
void PdfSurface::line(float, float, float, float, output::Color) {}
void PdfSurface::box(float, float, float, float, output::Color) {}
int PdfSurface::drawWidth() const { return m_state->drawWidth; }
void PdfSurface::setDrawWidth(int pixels) { m_state->drawWidth = pixels; }
std::string PdfSurface::fontName() const { return m_state->fontName; }
void PdfSurface::setFontName(const std::string& name) { m_state->fontName = name; }
float PdfSurface::fontSize() const { return m_state->fontSize; }
void PdfSurface::setFontSize(float points) { m_state->fontSize = points; }
bool PdfSurface::fontBold() const { return m_state->bold; }
void PdfSurface::setFontBold(bool on) { m_state->bold = on; }
bool PdfSurface::fontItalic() const { return m_state->italic; }
void PdfSurface::setFontItalic(bool on) { m_state->italic = on; }
bool PdfSurface::fontStrikeThru() const { return m_state->strike; }
void PdfSurface::setFontStrikeThru(bool on) { m_state->strike = on; }
bool PdfSurface::fontUnderline() const { return m_state->underline; }
void PdfSurface::setFontUnderline(bool on) { m_state->underline = on; }
output::Color PdfSurface::foreColor() const { return m_state->color; }
void PdfSurface::setForeColor(output::Color color) { m_state->color = color; }
void PdfSurface::newPage() { ++m_state->page; }
void PdfSurface::endDocument() { m_state->page = 1; }
void PdfSurface::abortDocument() { m_state->page = 1; }
std::string PdfSurface::documentPath() const { return m_state->lastDocument; }
int PdfSurface::page() const { return m_state->page; }
void PdfSurface::setDocumentName(const std::string&) {}
int PdfSurface::twipsPerPixelX() const { return 2; }
int PdfSurface::twipsPerPixelY() const { return 2; }
float PdfSurface::scaleWidth() const { return static_cast<float>(paperWidth() * 20); }
float PdfSurface::scaleHeight() const { return static_cast<float>(paperHeight() * 20); }
std::vector<std::string> PdfSurface::fonts() const { return {}; }
void PdfSurface::setPageKind(output::PageKind) {}
void PdfSurface::addBookmark(int, std::string_view, float) {}
void PdfSurface::addLink(float, float, float, float, int, float) {}

}  // namespace lumbra::print
