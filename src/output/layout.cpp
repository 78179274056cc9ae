/*
 * Places the tokens of one record on the screen or the printer, line by line, and moves area.Top
 * below them. DisplaySourceRecord and PrintSourceRecord check the index and hand the work to a
 * RecordLayout, whose run fixes one line height for the record and then lays the tokens in order.
 * Each token is measured, wrapped or cut by layToken and drawn by drawPieces, and both pass the
 * position on through m_x, m_y and m_nextY. On the printer a break can move the caller's area in
 * mid-record, so positions are recomputed after it. A printer failure travels through Status and
 * ends the record with RecordAbandoned.
 */
#include "output/layout.h"

#include "output/print_driver.h"

#include "documents/app_state.h"
#include "output/connectors.h"
#include "output/elements.h"
#include "output/line_numbers.h"
#include "output/output_state.h"
#include "output/print_driver.h"
#include "support/code_page.h"
#include "support/logging.h"
#include "support/status.h"

#include <algorithm>

namespace lumbra::output {

using documents::Display;
using documents::ElementAttributes;
using documents::Print;
using documents::Settings;
using support::PlatformError;
namespace ErrorNumber = support::PlatformErrorNumber;

namespace {

// Thrown inside the printer instance to abandon a record after Status was set.
struct RecordAbandoned {};

// Empty text counts as blank too, since no non-space character is found in it.
bool isBlank(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

bool isContinued(const engine::Token& token)
{
    return (token.Continued & engine::ContinuedBit) != 0;
}

// Text width with an overflow counted as OverflowWidth.
float measure(Surface& surface, const std::string& text)
{
    try {
        return surface.textWidth(text);
    } catch (const PlatformError& e) {
        // Only an overflow becomes a width; other platform errors go on to the caller.
        if (e.number != ErrorNumber::Overflow)
            throw;
        return OverflowWidth;
    }
}

const ElementAttributes& attributesOf(documents::OutputElement element, int medium)
{
    return Settings().Elements[element].Attributes[medium];
}

documents::OutputElement elementOf(const OutputClassArray& outputClass, int32_t token)
{
    // A negative token turns into a huge index here, so it falls back to Comments just as one past
    // the end does.
    const size_t t = static_cast<size_t>(token);
    return t < outputClass.size() ? outputClass[t] : documents::Comments;
}

// One record on one medium; the two instances differ only where `m_printer` is tested.
class RecordLayout {
public:
    RecordLayout(int medium, int16_t recordIndex, PageArea& area, int32_t& wraps, int16_t* contentsPage, PrintMode mode,
                 PageBreaks* breaks)
        : m_breaks(breaks), m_medium(medium), m_printer(medium == Print), m_surface(MediumSurface(medium)),
          m_source(LayoutSource()), m_classes(Output().OutputClass),
          m_record(m_source.Records.at(static_cast<size_t>(recordIndex))), m_recordIndex(recordIndex), m_area(area),
          m_wraps(wraps), m_contentsPage(contentsPage), m_mode(mode), m_fmt(Settings().FormatOptions[medium]),
          m_kw(attributesOf(documents::KeyWords, medium)), m_ws(Output().WhiteSpaceSize[medium])
    {
    }

    void run();

private:
    const engine::Token& token(int32_t t) const { return m_source.Tokens.at(static_cast<size_t>(t)); }
    const engine::Statement* firstStatement() const
    {
        // Index 0 means that the record has no statement.
        if (m_record.FirstStatement == 0)
            return nullptr;
        return &m_source.Statements.at(static_cast<size_t>(m_record.FirstStatement));
    }
    bool beginsFirstStatement() const
    {
        // True only if the statement opens with the record's first token, not when it starts
        // elsewhere.
        const engine::Statement* s = firstStatement();
        return s != nullptr && s->FirstToken == m_record.FirstToken;
    }
    bool firstStatementHas(int32_t flag) const
    {
        const engine::Statement* s = firstStatement();
        return s != nullptr && (s->Flags & flag) != 0;
    }

    void setAttributes(const ElementAttributes& a)
    {
        // On the printer every attribute change doubles as an abort check, so a failure stops the
        // record at the next token at the latest.
        SetMediumAttributes(m_medium, a);
        checkAborted();
    }
    void checkAborted() const
    {
        if (m_printer && support::Status == support::StatusAborted)
            throw RecordAbandoned{};
    }
    void startLineGeometry()
    {
        // Lines that may end in a mark stop short of the right edge by the width kept for it.
        m_rightLimit = m_area.Right - Output().ContinueSize[m_medium];
        // If the area is narrower than one space, the start moves left so that a space still fits
        // before Right.
        m_stmtLeft = m_area.Left + m_ws <= m_area.Right ? m_area.Left : m_area.Right - m_ws;
    }
    void drawMark(const ElementAttributes& restore)
    {
        // No move comes first: the mark goes to the surface's current position, so call this
        // straight after the text it follows. The token's attributes must come back, because later
        // measuring and printing use whatever is set.
        setAttributes(m_kw);
        m_surface.print(ContinuationMark, false);
        setAttributes(restore);
    }
    void moveTo(float x, float y)
    {
        if (m_surface.currentX() != x)
            m_surface.setCurrentX(x);
        if (m_surface.currentY() != y)
            m_surface.setCurrentY(y);
    }
    bool marksBetweenPieces(const engine::Token& tok) const
    {
        // Generated marks follow every cut; honoured ones only a token that carried a mark in the
        // source.
        return m_fmt.ContinueGenerate || (m_fmt.ContinueHonor && isContinued(tok));
    }
    // The limit of the picture's coordinates, but never above the bottom of a picture taller than it.
    float displayYLimit() const
    {
        return std::max(DisplayCoordinateLimit, m_surface.scaleTop() + m_surface.scaleHeight());
    }
    void separator();
    void lineNumber();
    void columnBreak();
    // After a break inside the record: the position keeps its offset from the area's left edge.
    void breakKeepingOffsets(const ElementAttributes& restore)
    {
        // The offsets are taken before columnBreak, which resets both positions to the new left
        // edge. With Left 100 and m_x 340 the offset is 240, so a new column at Left 600 continues
        // at 840.
        const float xOffset = m_x - m_area.Left;
        const float stmtOffset = m_stmtLeft - m_area.Left;
        columnBreak();
        m_x = m_area.Left + xOffset;
        m_stmtLeft = m_area.Left + stmtOffset;
        setAttributes(restore);
    }
    void layToken(int32_t t);
    void drawPieces(const engine::Token& tok, const ElementAttributes& attr, const std::vector<std::string>& pieces,
                    bool keepColumn);

    PageBreaks* m_breaks; // the printer's; null on the screen, which never breaks
    int m_medium;
    bool m_printer;
    Surface& m_surface;
    const engine::SourceStore& m_source;
    const OutputClassArray& m_classes;
    const engine::Record& m_record;
    int16_t m_recordIndex;
    // The caller's area: column breaks move it while the record is being laid out.
    PageArea& m_area;
    int32_t& m_wraps;
    int16_t* m_contentsPage;
    PrintMode m_mode;
    documents::FormatOptions m_fmt;
    const ElementAttributes& m_kw;
    float m_ws;

    // Right edge less the room for a continuation mark.
    float m_rightLimit = 0;
    // Left edge of the record's first token; wrapped lines start from it.
    float m_stmtLeft = 0;
    float m_x = 0;
    // Top of the current output line.
    float m_y = 0;
    // Height shared by all output lines of the record.
    float m_lineH = 0;
    float m_lineTop = 0; // top of the record's first output line
    // Bottom of the current line, which is also the top of the next.
    float m_nextY = 0;
    float m_yTok = 0;
    // Space above a token lower than the line, so that all tokens stand on the same bottom edge.
    float m_gap = 0;
};

// Finishes the connectors in the old area before the break replaces its coordinates, then resumes
// them at the new top. m_nextY is left stale, so callers must derive it again from the new m_y.
void RecordLayout::columnBreak()
{
    if (m_mode == PrintMode::Source) {
        if (m_fmt.ConnectControls) {
            // An outdenting statement needs one more level at the bottom: with Indent 2, three
            // levels are drawn.
            const int16_t closing = firstStatementHas(engine::StatementFlags::Outdent) ? 1 : 0;
            ControlLinesAtBottom(Print, m_area.Bottom, static_cast<int16_t>(m_record.Indent + closing));
            checkAborted();
        }
        m_breaks->nextSourceColumn(m_area, m_recordIndex);
        checkAborted();
        if (m_fmt.ConnectControls) {
            // The lines resumed at the top follow the indent of the record before this one; for
            // record 1 that is entry 0.
            const size_t before = static_cast<size_t>(std::max(0, m_recordIndex - 1));
            ControlLinesAtTop(Print, m_area, m_source.Records.at(before).Indent);
        }
    } else {
        int16_t unused = 0;
        m_breaks->nextContentsPage(m_area, m_contentsPage != nullptr ? *m_contentsPage : unused, m_mode);
        checkAborted();
    }
    m_x = m_area.Left;
    m_y = m_area.Top;
    startLineGeometry();
}

// Draws the rule and moves m_y below it by its thickness: at 15 twips a pixel, a bold rule takes 5
// x 15 = 75 twips. The draw width goes back to 1 for the lines drawn later.
void RecordLayout::separator()
{
    const bool bold = m_fmt.SeparatorBold;
    const int pixels = bold ? 5 : 1;
    if (bold)
        m_surface.setDrawWidth(5);
    m_surface.line(m_stmtLeft, m_y, m_surface.scaleLeft() + m_surface.scaleWidth() - 1, m_y, m_kw.ForeColor);
    if (bold)
        m_surface.setDrawWidth(1);
    m_y += static_cast<float>(pixels * Output().TwipsPerPixelY[m_medium]);
}

// The record's number on its first output line, right-aligned in the gutter, on the line's bottom edge.
void RecordLayout::lineNumber()
{
    if (!m_printer && m_lineTop > displayYLimit())
        return;
    const ElementAttributes& heads = attributesOf(documents::PageHeads, m_medium);
    // These attributes are not restored, as layToken sets its own before it measures anything.
    setAttributes(heads);
    const std::string number = std::to_string(m_recordIndex);
    const float right = LineNumberRight(m_medium, m_area.Left);
    const float left = right - LineNumberWidth(m_medium, number);
    // A line height of 240 with a heading height of 200 puts the number 40 lower; a heading font
    // taller than the line starts at the line's top instead.
    const float top = m_lineTop + std::max(0.0F, m_lineH - heads.LineHeight);
    // Both media start white: only another background is filled in.
    if (heads.BackColor != documents::White)
        m_surface.box(left, top, right, m_lineTop + m_lineH, heads.BackColor);
    moveTo(left, top);
    m_surface.print(number, false);
}

// The height must be known before the first break test, and the break and the separator must come
// before m_lineTop is taken, so that the number and connectors sit beside the text.
void RecordLayout::run()
{
    m_wraps = 0;
    startLineGeometry();
    m_x = m_area.Left;
    m_y = m_area.Top;
    CalculateMaxTokenHeight(m_lineH, m_classes, m_medium, m_record.FirstToken, m_record.LastToken);
    // A line that exactly reaches Bottom breaks too: Top 900 plus height 100 against Bottom 1000
    // starts a new column.
    if (m_printer && m_area.Top + m_lineH >= m_area.Bottom)
        columnBreak();
    if (!m_printer && m_fmt.Separator && firstStatementHas(engine::StatementFlags::ProcedureHead))
        separator();
    m_lineTop = m_y;
    m_nextY = m_y + m_lineH;
    if (m_fmt.LineNumbers && m_mode == PrintMode::Source)
        lineNumber();
    // Token 0 marks a record without tokens; it draws no text but still takes up one line.
    if (m_record.FirstToken != 0) {
        for (int32_t t = m_record.FirstToken; t <= m_record.LastToken; ++t)
            layToken(t);
        if (m_fmt.ContinueHonor && isContinued(token(m_record.LastToken))) {
            setAttributes(m_kw);
            m_surface.print(ContinuationMark, false);
        }
    }
    // The last token or piece left m_nextY below the record's final line.
    m_area.Top = m_nextY;
}

// Finds the token's place and, if it does not fit, first tries it whole on a fresh line and cuts
// it only when that fails too. The connectors come after this, because they need the final m_x of
// the first token.
void RecordLayout::layToken(int32_t t)
{
    const bool first = t == m_record.FirstToken;
    const engine::Token& tok = token(t);
    const ElementAttributes& attr = attributesOf(elementOf(m_classes, t), m_medium);
    if (first) {
        // With Indent on, the level alone decides the start and the source's leading spaces are
        // ignored; otherwise each of them counts as one spacing unit.
        if (m_fmt.Indent) {
            float indentWidth = 0;
            std::string unused;
            ApplyIndentToToken(tok, m_record.Indent, indentWidth, unused, m_medium);
            m_x += indentWidth;
        } else {
            m_x += static_cast<float>(tok.LeadingSpace.size()) * m_ws;
        }
        m_stmtLeft = m_x;
    }
    setAttributes(attr);
    const float h = attr.LineHeight;
    const float w = measure(m_surface, tok.Text);
    const bool last = t == m_record.LastToken;
    // With Right 1000 and 50 kept for the mark, a token that may be followed by one must end by
    // 950, while an unmarked last token may run to 1000.
    const float limit =
        (!last && m_fmt.ContinueGenerate) || (m_fmt.ContinueHonor && isContinued(tok)) ? m_rightLimit : m_area.Right;
    // A comment that opens its record keeps its column on every line it takes.
    const bool keepColumn = first && !tok.Text.empty() && tok.Text.front() == '\'';
    std::vector<std::string> pieces;
    if (m_x + w > limit) {
        // Drawn before m_y moves, so the mark lands at the end of the line being left, in the room
        // the previous token's limit kept free.
        if (!first && (m_fmt.ContinueGenerate || (m_fmt.ContinueHonor && isContinued(token(t - 1)))))
            drawMark(attr);
        m_x = keepColumn ? m_stmtLeft : m_stmtLeft + m_ws;
        if (m_x + w > limit) {
            // Pieces followed by a mark leave room for it, even on the record's last token.
            const float cutLimit = marksBetweenPieces(tok) ? std::min(limit, m_rightLimit) : limit;
            // No room for even one character (a deep indent on a narrow line): start at the left edge.
            if (cutLimit < m_x || cutLimit - (m_x + m_ws) + 1 < attr.CharWidth)
                m_stmtLeft = m_x = m_area.Left;
            // One width serves all pieces. It is counted from one space right of m_x because,
            // after a reset to the left edge, later pieces start there: cutLimit 950, m_x 140 and
            // a space of 40 give 771.
            SplitOutputToken(tok.Text, pieces, cutLimit - (m_x + m_ws) + 1, m_medium);
            // The split reports a printer error through Status rather than by throwing.
            checkAborted();
        } else {
            pieces.push_back(tok.Text);
        }
        // The first token is already at the start of its line; any other starts a new one.
        if (!first) {
            ++m_wraps;
            m_y += m_lineH;
            if (m_printer && m_y + m_lineH >= m_area.Bottom)
                breakKeepingOffsets(attr);
        }
    } else {
        pieces.push_back(tok.Text);
    }
    m_gap = m_lineH - h;
    m_nextY = m_y + m_lineH;
    m_yTok = m_y + m_gap;

    // Either flag is enough, and only the record's first token draws connectors. The area is
    // copied so that m_area.Top stays put until run ends.
    if (first && m_fmt.ConnectControls && beginsFirstStatement() &&
        firstStatementHas(engine::StatementFlags::Indent | engine::StatementFlags::Outdent) &&
        (!m_printer || m_mode == PrintMode::Source)) {
        PageArea lineArea = m_area;
        lineArea.Top = m_lineTop;
        PageArea nextArea = m_area;
        nextArea.Top = m_lineTop + m_lineH;
        ControlLinesInBody(m_medium, lineArea, m_record.Indent, nextArea, m_wraps, m_recordIndex, m_x, m_fmt);
        checkAborted();
    }
    // Only drawPieces moves m_x past the text, so a blank token adds no width.
    if (!isBlank(tok.Text))
        drawPieces(tok, attr, pieces, keepColumn);
    // The gap before the next token is measured in this token's font: 3 spaces of 50 add 150.
    if (!last)
        m_x += static_cast<float>(token(t + 1).LeadingSpace.size()) * attr.SpaceWidth;
}

void RecordLayout::drawPieces(const engine::Token& tok, const ElementAttributes& attr,
                              const std::vector<std::string>& pieces, bool keepColumn)
{
    // Starting from m_x keeps the position unchanged if the first piece already lies below the
    // limit.
    float xr = m_x;
    const float yLimit = m_printer ? 0 : displayYLimit();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!m_printer && m_yTok > yLimit)
            break;
        const float wp = measure(m_surface, pieces[i]);
        xr = m_x + wp;
        // The screen paints even white backgrounds, while paper needs only the coloured ones.
        if (!m_printer || attr.BackColor != documents::White)
            m_surface.box(m_x, m_yTok, xr, m_nextY, attr.BackColor);
        moveTo(m_x, m_yTok);
        m_surface.print(pieces[i], false);
        if (i + 1 == pieces.size())
            break;
        if (marksBetweenPieces(tok))
            drawMark(attr);
        m_y = m_nextY;
        ++m_wraps;
        if (m_printer && m_y + m_lineH >= m_area.Bottom) {
            breakKeepingOffsets(attr);
            m_wraps = 0;
        }
        // Computed after a possible break, which has moved m_stmtLeft into the new column.
        m_x = keepColumn ? m_stmtLeft : m_stmtLeft + m_ws;
        m_nextY = m_y + m_lineH;
        m_yTok = m_y + m_gap;
    }
    m_x = xr;
}

} // namespace

const engine::SourceStore& LayoutSource()
{
    return Output().Source != nullptr ? *Output().Source : documents::App().Store;
}

void ApplyIndentToToken(const engine::Token& token, int16_t level, float& indentWidth, std::string& text, int medium)
{
    // An amount of 4, a size of 60 and level 2 give 480; level 0 gives no indent.
    indentWidth = static_cast<float>(Settings().FormatOptions[medium].IndentAmount) * Output().IndentSize[medium] *
                  static_cast<float>(level);
    text = token.Text;
}

void CalculateMaxTokenHeight(float& maxHeight, const OutputClassArray& outputClass, int medium, int32_t firstToken,
                             int32_t lastToken)
{
    // The first token is read without a range test, so a record with no tokens gets a height as
    // well.
    maxHeight = attributesOf(elementOf(outputClass, firstToken), medium).LineHeight;
    const float tallest = Output().MaxFontHeight[medium];
    for (int32_t t = firstToken + 1; t <= lastToken && maxHeight < tallest; ++t)
        maxHeight = std::max(maxHeight, attributesOf(elementOf(outputClass, t), medium).LineHeight);
}

void SplitOutputToken(const std::string& tokenIn, std::vector<std::string>& pieces, float width, int medium)
{
    pieces.clear();
    // With no usable width, each piece shrinks to about one character instead of the loop failing.
    if (width <= 0)
        width = 1;
    Surface& surface = MediumSurface(medium);
    const int codePage = Settings().CodePage;
    try {
        size_t start = 0;
        while (start < tokenIn.size()) {
            const std::string rest = tokenIn.substr(start);
            const float restWidth = measure(surface, rest);
            if (restWidth <= width) {
                pieces.push_back(rest);
                break;
            }
            const auto fits = [&](size_t count) { return measure(surface, rest.substr(0, count)) <= width; };
            // Pieces end between characters: a double-byte character is never cut.
            const auto after = [&](size_t at) { return at + support::CharacterLength(codePage, rest, at); };
            const auto before = [&](size_t at) { return support::CharacterStart(codePage, rest, at - 1); };
            const size_t first = after(0);
            // A proportional guess saves measuring from the first character: 40 bytes of width
            // 1200 against a limit of 300 start at 10. If 11 bytes fit and 12 do not, the piece
            // takes 11.
            const auto estimate = static_cast<size_t>(static_cast<float>(rest.size()) * width / restWidth);
            size_t n = std::max(first, support::CharacterStart(codePage, rest, estimate));
            // Reaching the end also means too wide, since the whole rest was measured above.
            while (n < rest.size() && fits(n))
                n = after(n);
            // n does not fit now: count down to the longest prefix that does.
            n = before(n);
            while (n > first && !fits(n))
                n = before(n);
            // When even the first character is too wide, the count has dropped below it; restoring
            // it makes every pass consume something, so the loop ends.
            n = std::max(n, first);
            pieces.push_back(rest.substr(0, n));
            start += n;
        }
    } catch (const PlatformError& e) {
        if (medium != Print || e.number != ErrorNumber::Printer)
            throw;
        support::Status = support::StatusAborted;
    }
}

namespace {

void checkRecordIndex(int16_t recordIndex)
{
    const engine::SourceStore& source = LayoutSource();
    // Records count from 1. The vector's size is tested as well as the count, so the lookup in
    // RecordLayout stays in range.
    if (recordIndex < 1 || recordIndex > source.RecordCount ||
        static_cast<size_t>(recordIndex) >= source.Records.size())
        support::RaiseStatus(support::StatusInvalidArgument, 1);
}

} // namespace

void DisplaySourceRecord(int16_t recordIndex, PageArea& area, int32_t& wraps)
{
    checkRecordIndex(recordIndex);
    // The null breaks are never used, because only printer branches reach columnBreak.
    RecordLayout layout(Display, recordIndex, area, wraps, nullptr, PrintMode::Source, nullptr);
    layout.run();
}

void PrintSourceRecord(int16_t recordIndex, PageArea& area, int16_t& contentsPage, PrintMode mode, int32_t& wraps,
                       PageBreaks& breaks)
{
    // Outside the try block, so a bad index reaches the caller instead of being noted as a printer
    // error.
    checkRecordIndex(recordIndex);
    try {
        RecordLayout layout(Print, recordIndex, area, wraps, &contentsPage, mode, &breaks);
        layout.run();
    } catch (const RecordAbandoned&) {
        // Status is already set; area.Top has not been moved below the record.
        return;
    } catch (const PlatformError& e) {
        NotePrinterError(e);
        return;
    }
    if (Output().YieldToEvents)
        Output().YieldToEvents();
}

} // namespace lumbra::output
