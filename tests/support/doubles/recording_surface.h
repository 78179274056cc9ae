// Test double for a drawing surface: fixed character metrics and a script of
// every drawing call, one line per call, so that a layout reads as a drawing:
//
//   fontname "Courier"
//   color #0000FF
//   box 1440 720 2400 960 #FFFFFF
//   text 1440 720 "Sub Main"
//   line 1440 720 11520 720 #0000FF
//
// Metrics: at 12 points every character is CharWidth12 twips wide and a line is
// LineHeight12 twips tall; other sizes scale in proportion. Measurements and
// position changes are counted, not scripted.
#pragma once

#include "output/surface.h"
#include "support/status.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumbra::testing {

// Operations first pass through call(), property() or measure(), which run the test's hook and
// keep the counters, then change the state and add a script line. The font size set here drives
// the metrics, and these move the position after print(). Results are read from script, structure
// and the counters.
class RecordingSurface : public output::Surface {
public:
    static constexpr float CharWidth12 = 120;
    static constexpr float LineHeight12 = 240;

    // What happens when a face that is not in fontList is set.
    enum class UnknownFace { Substitute, Refuse };

    RecordingSurface() = default;

    // --- configuration, set by the test ---
    std::vector<std::string> fontList{"Courier", "Arial", "Times New Roman"};
    UnknownFace unknownFace = UnknownFace::Substitute; // Substitute: the first face of fontList is used
    // Under Substitute, a face named here is used for an unknown face instead (the platform's font substitution).
    std::map<std::string, std::string> substitutes;
    // The limit itself is still accepted; only a size above it is refused.
    float maxFontSize = 2048;  // larger sizes are refused with 380
    float minFontSize = 0;     // smaller sizes (and 0) are refused with 380
    float sizeStep = 0;        // > 0: sizes are rounded to multiples of it
    bool boldAvailable = true; // false: bold is silently reported off
    size_t overflowLength = 0; // > 0: measuring longer text throws overflow (6)
    int tppX = 15, tppY = 15;
    float width = 12240, height = 15840;
    // Called with the operation's name before every operation; may throw.
    std::function<void(const char* op)> beforeCall;

    // --- what the test reads ---
    std::vector<std::string> script;
    int propertySets = 0; // font and colour setter calls
    int positionSets = 0; // setCurrentX/setCurrentY calls
    int measurements = 0;
    // Includes the texts whose measuring threw an overflow.
    size_t measuredChars = 0; // the lengths of all measured texts
    int documents = 0;        // documents ended with something in them
    // The document-structure calls, apart from the drawing script:
    //   kind 3 contents            (page 3 is a contents page)
    //   bookmark 1 2 720 "Sub1"    (level 1, page 2, y 720)
    //   link 3 1440 720 11520 960 -> 2
    std::vector<std::string> structure;

    std::string joined() const
    {
        std::string all;
        for (const std::string& s : script)
            all += s + "\n";
        return all;
    }
    // The script lines that start with the given word.
    std::vector<std::string> linesOf(const std::string& word) const
    {
        std::vector<std::string> out;
        // rfind at position 0 tests for a prefix only. The added space keeps "font" from matching
        // "fontname" lines, and the second test finds lines of a single word, such as "newpage".
        for (const std::string& s : script)
            if (s.rfind(word + " ", 0) == 0 || s == word)
                out.push_back(s);
        return out;
    }

    static std::string num(float v)
    {
        char buf[32];
        // Hides float rounding noise: 1439.998 is written as 1440, while 720.5 becomes 720.50.
        // Expected scripts must use these forms.
        if (std::fabs(v - std::round(v)) < 0.005f)
            std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        else
            std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
        return buf;
    }
    static std::string hex(output::Color c)
    {
        char buf[16];
        // The low byte of a colour is red and the third is blue, so the value 0xFF0000 is written
        // as #0000FF.
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        return buf;
    }

    // --- Surface ---
    float textWidth(std::string_view text) override
    {
        measure("textWidth", text);
        size_t widest = 0, current = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // Only CR LF breaks a line; a lone CR or LF counts as a character. Near the end
            // compare() takes just what is left, so it does not read past the text.
            if (text.compare(i, 2, "\r\n") == 0) {
                widest = std::max(widest, current);
                current = 0;
                // Steps over the LF; the loop's own step then passes to the next line's first
                // character.
                ++i;
            } else {
                ++current;
            }
        }
        // The widest line decides: "ab", CR LF, "abcd" at 12 points is 4 characters of 120, so 480
        // twips.
        return static_cast<float>(std::max(widest, current)) * charWidth();
    }
    float textHeight(std::string_view text) override
    {
        measure("textHeight", text);
        // Starts at 1, so an empty text is one line tall. A CR LF at the end adds a line: "a" with
        // CR LF is 480 twips at 12 points.
        size_t lines = 1;
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text.compare(i, 2, "\r\n") == 0)
                ++lines;
        return static_cast<float>(lines) * lineHeight();
    }
    void print(std::string_view text, bool lineEnd) override
    {
        call("print");
        // Written before the move below, so the line shows where the text starts. " lf" marks a
        // print that ended its line.
        script.push_back("text " + num(m_x) + " " + num(m_y) + " \"" + std::string(text) + "\"" +
                         (lineEnd ? " lf" : ""));
        // An empty print moves the position but does not make the document count as having
        // content.
        if (!text.empty())
            m_hasContent = true;
        if (lineEnd) {
            // The next line starts at x 0, not at the x where this one began; at 12 points y goes
            // from 720 to 960.
            m_x = 0;
            m_y += lineHeight();
        } else {
            // Unlike textWidth(), this does not look for line breaks: a CR LF inside the text
            // widens it by two characters.
            m_x += static_cast<float>(text.size()) * charWidth();
        }
    }
    float currentX() const override { return m_x; }
    float currentY() const override { return m_y; }
    void setCurrentX(float x) override
    {
        call("setCurrentX");
        ++positionSets;
        m_x = x;
    }
    void setCurrentY(float y) override
    {
        call("setCurrentY");
        ++positionSets;
        m_y = y;
    }
    void line(float x1, float y1, float x2, float y2, output::Color color) override
    {
        call("line");
        m_hasContent = true;
        // Both ends come from the arguments; the current position is neither used nor moved, and
        // box() does the same.
        script.push_back("line " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) + " " + hex(color));
    }
    void box(float x1, float y1, float x2, float y2, output::Color color) override
    {
        call("box");
        m_hasContent = true;
        script.push_back("box " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) + " " + hex(color));
    }
    int drawWidth() const override { return m_drawWidth; }
    void setDrawWidth(int pixels) override
    {
        call("setDrawWidth");
        // Thrown before anything is stored, so the old width stays and no script line is added.
        if (pixels < 1)
            throw support::PlatformError(support::PlatformErrorNumber::InvalidPropertyValue, "Invalid property value");
        m_drawWidth = pixels;
        script.push_back("width " + std::to_string(pixels));
    }

    std::string fontName() const override { return m_fontName; }
    void setFontName(const std::string& name) override
    {
        property("setFontName");
        std::string chosen;
        for (const std::string& f : fontList)
            if (equalNoCase(f, name))
                chosen = f;
        // No face on offer matched, ignoring case. An empty fontList is refused even under
        // Substitute, because there is no first face to fall back on.
        if (chosen.empty()) {
            if (unknownFace == UnknownFace::Refuse || fontList.empty())
                throw support::PlatformError(support::PlatformErrorNumber::InvalidPropertyValue,
                                             "Invalid property value");
            // This lookup is case-sensitive, unlike the one in fontList, and the face it gives
            // need not be in fontList.
            const auto mapped = substitutes.find(name);
            chosen = mapped != substitutes.end() ? mapped->second : fontList.front();
        }
        m_fontName = chosen;
        // The script keeps the name asked for, while fontName() gives the face really chosen:
        // asking for "courier" reads back as "Courier".
        script.push_back("fontname \"" + name + "\"");
    }
    float fontSize() const override { return m_fontSize; }
    void setFontSize(float points) override
    {
        property("setFontSize");
        // Written as !(points > 0) so that NaN is refused too; points <= 0 would be false for it.
        if (!(points > 0) || points < minFontSize || points > maxFontSize)
            throw support::PlatformError(support::PlatformErrorNumber::InvalidPropertyValue, "Invalid property value");
        // With a step of 3, a size of 10 becomes 9, and a size of 1 would round to 0 but is raised
        // to 3. The script shows the size asked for.
        m_fontSize = sizeStep > 0 ? std::max(sizeStep, std::round(points / sizeStep) * sizeStep) : points;
        script.push_back("fontsize " + num(points));
    }
    bool fontBold() const override { return m_bold; }
    void setFontBold(bool on) override
    {
        property("setFontBold");
        m_bold = on && boldAvailable;
        // Shows the request, so with boldAvailable false the script says "bold 1" while fontBold()
        // stays false.
        script.push_back(std::string("bold ") + (on ? "1" : "0"));
    }
    bool fontItalic() const override { return m_italic; }
    void setFontItalic(bool on) override
    {
        property("setFontItalic");
        m_italic = on;
        script.push_back(std::string("italic ") + (on ? "1" : "0"));
    }
    bool fontStrikeThru() const override { return m_strike; }
    void setFontStrikeThru(bool on) override
    {
        property("setFontStrikeThru");
        m_strike = on;
        script.push_back(std::string("strike ") + (on ? "1" : "0"));
    }
    bool fontUnderline() const override { return m_underline; }
    void setFontUnderline(bool on) override
    {
        property("setFontUnderline");
        m_underline = on;
        script.push_back(std::string("underline ") + (on ? "1" : "0"));
    }
    output::Color foreColor() const override { return m_color; }
    void setForeColor(output::Color color) override
    {
        property("setForeColor");
        m_color = color;
        script.push_back("color " + hex(color));
    }

    void clear() override
    {
        call("clear");
        // Only the position goes back to the origin; the page number, font and content mark stay.
        m_x = m_y = 0;
        script.push_back("clear");
    }
    void newPage() override
    {
        call("newPage");
        // Does not set the content mark, so a document of blank pages alone is not counted when it
        // ends.
        ++m_page;
        m_x = m_y = 0;
        script.push_back("newpage");
    }
    void endDocument() override
    {
        call("endDocument");
        // The script gets "enddoc" in either case; only documents tells whether print() with text,
        // line() or box() came before it.
        if (m_hasContent)
            ++documents;
        m_hasContent = false;
        m_page = 1;
        m_x = m_y = 0;
        script.push_back("enddoc");
    }
    void abortDocument() override
    {
        call("abortDocument");
        // Dropped without adding to documents, and the next page is page 1 again.
        m_hasContent = false;
        m_page = 1;
        m_x = m_y = 0;
        script.push_back("abortdoc");
    }
    int page() const override { return m_page; }
    // Goes straight to the script without call(), so beforeCall is not told of it; the structure
    // calls below behave the same way.
    void setDocumentName(const std::string& name) override { script.push_back("docname \"" + name + "\""); }
    int twipsPerPixelX() const override { return tppX; }
    int twipsPerPixelY() const override { return tppY; }
    float scaleLeft() const override { return 0; }
    float scaleTop() const override { return 0; }
    float scaleWidth() const override { return width; }
    float scaleHeight() const override { return height; }
    std::vector<std::string> fonts() const override { return fontList; }
    void setPageKind(output::PageKind kind) override
    {
        // Indexed by the value of the kind, so the order must follow output::PageKind, and a kind
        // added there needs a name here.
        static const char* const names[] = {"listing", "contents", "project", "projectcontents"};
        structure.push_back("kind " + std::to_string(m_page) + " " + names[static_cast<int>(kind)]);
    }
    void addBookmark(int level, std::string_view title, float y) override
    {
        structure.push_back("bookmark " + std::to_string(level) + " " + std::to_string(m_page) + " " + num(y) + " \"" +
                            std::string(title) + "\"");
    }
    void addLink(float x1, float y1, float x2, float y2, int page, float y) override
    {
        // The first number is the page the link lies on, the one after the arrow its target. The
        // target's y is written only when it is not 0.
        structure.push_back("link " + std::to_string(m_page) + " " + num(x1) + " " + num(y1) + " " + num(x2) + " " +
                            num(y2) + " -> " + std::to_string(page) + (y != 0 ? " at " + num(y) : ""));
    }

    // The metrics of the current font.
    float charWidth() const { return CharWidth12 * m_fontSize / 12; }
    // At 10 points a line is 200 twips tall and a character 100 wide.
    float lineHeight() const { return LineHeight12 * m_fontSize / 12; }

private:
    void call(const char* op)
    {
        // Runs before the operation changes any state, so when the hook throws, the script,
        // counters and position are as they were.
        if (beforeCall)
            beforeCall(op);
    }
    void property(const char* op)
    {
        call(op);
        // Counted before the setter checks its value, so a refused font name or size counts here
        // but leaves no script line.
        ++propertySets;
    }
    void measure(const char* op, std::string_view text)
    {
        call(op);
        ++measurements;
        measuredChars += text.size();
        // A text of exactly overflowLength still measures; one character more throws.
        if (overflowLength > 0 && text.size() > overflowLength)
            throw support::PlatformError(support::PlatformErrorNumber::Overflow, "Overflow");
    }
    static bool equalNoCase(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

    float m_x = 0, m_y = 0;
    int m_drawWidth = 1;
    // The starting face is fixed and does not depend on fontList, so a test that changes the list
    // still begins with Courier until a face is set.
    std::string m_fontName = "Courier";
    float m_fontSize = 12;
    bool m_bold = false, m_italic = false, m_strike = false, m_underline = false;
    output::Color m_color = 0;
    int m_page = 1;
    bool m_hasContent = false;
};

} // namespace lumbra::testing
