#include "output/connectors.h"

#include "engine/store.h"
#include "output/elements.h"
#include "output/layout.h"
#include "output/output_state.h"
#include "support/status.h"

namespace lumbra::output {

using documents::Settings;

namespace {

bool active(const ConnectorSlot& slot)
{
    return slot.X >= 0;
}

uint32_t connectorColor(int medium)
{
    return Settings().Elements[documents::KeyWords].Attributes[medium].ForeColor;
}

// Printer errors abort the print; the screen lets every error through.
template <typename Draw> void drawing(int medium, Draw draw)
{
    try {
        draw(MediumSurface(medium));
    } catch (const support::PlatformError& e) {
        if (medium != documents::Print || e.number != support::PlatformErrorNumber::Printer)
            throw;
        support::Status = support::StatusAborted;
    }
}

// The x of slot L's vertical line for a block opened by a line whose first token is at xToken.
float connectorX(int medium, const PageArea& area, int slotNumber, float xToken, const documents::FormatOptions& fmt)
{
    const OutputShared& out = Output();
    if (!fmt.Indent)
        return xToken - out.ConnectorSize[medium];
    const float levelWidth = out.IndentSize[medium] * static_cast<float>(fmt.IndentAmount);
    return area.Left + static_cast<float>(slotNumber - 1) * levelWidth - out.ConnectorSize[medium];
}

// A slot's X and its offset from the area's left edge are always set together.
void place(ConnectorSlot& slot, float x, const PageArea& area)
{
    slot.X = x;
    slot.XOffset = x - area.Left;
}

// The record's first statement is a comment or a blank line.
bool isCommentOrBlank(const engine::SourceStore& src, const engine::Record& record)
{
    const int16_t kind = src.Statements.at(static_cast<size_t>(record.FirstStatement)).Class;
    return kind == engine::StatementClass::CommentStatement || kind == engine::StatementClass::BlankStatement;
}

// The record begins a statement: it is not the continuation of one begun above it.
bool beginsStatement(const engine::SourceStore& src, const engine::Record& record)
{
    return record.FirstToken != 0 && record.FirstStatement != 0 &&
           src.Statements.at(static_cast<size_t>(record.FirstStatement)).FirstToken == record.FirstToken;
}

// The record begins its first statement, and that statement carries flag.
bool beginsStatementWith(const engine::SourceStore& src, const engine::Record& record, int32_t flag)
{
    return beginsStatement(src, record) &&
           (src.Statements.at(static_cast<size_t>(record.FirstStatement)).Flags & flag) != 0;
}

} // namespace

void ResetConnectors()
{
    for (ConnectorSlot& slot : Output().Connectors)
        slot = ConnectorSlot{};
}

void ControlLinesAtTop(int /*medium*/, const PageArea& area, int16_t level)
{
    std::vector<ConnectorSlot>& slots = Output().Connectors;
    const size_t last = std::min(slots.size(), static_cast<size_t>(std::max(0, level + 1)));
    for (size_t i = 0; i < last; ++i) {
        if (active(slots[i])) {
            slots[i].X = slots[i].XOffset + area.Left;
            slots[i].Y = area.Top;
        }
    }
}

void ControlLinesAtBottom(int medium, float bottom, int16_t level)
{
    const std::vector<ConnectorSlot>& slots = Output().Connectors;
    const size_t last = std::min(slots.size(), static_cast<size_t>(std::max<int>(0, level)));
    drawing(medium, [&](Surface& surface) {
        for (size_t i = 0; i < last; ++i)
            if (active(slots[i]))
                surface.line(slots[i].X, slots[i].Y, slots[i].X, bottom, connectorColor(medium));
    });
}

void ControlLinesInBody(int medium, const PageArea& area, int16_t level, const PageArea& nextArea, int32_t wraps,
                        int32_t recordIndex, float xToken, const documents::FormatOptions& fmt)
{
    const engine::SourceStore& src = LayoutSource();
    const engine::Record& record = src.Records.at(static_cast<size_t>(recordIndex));
    if (record.FirstStatement == 0)
        return;
    const engine::Statement& statement = src.Statements.at(static_cast<size_t>(record.FirstStatement));
    if (record.FirstToken != statement.FirstToken)
        return;
    const bool opens = (statement.Flags & engine::StatementFlags::Indent) != 0;
    const bool closes = (statement.Flags & engine::StatementFlags::Outdent) != 0;
    if (!opens && !closes)
        return;

    std::vector<ConnectorSlot>& slots = Output().Connectors;
    const int slotNumber = level + 1;
    if (slotNumber < 1 || static_cast<size_t>(slotNumber) > slots.size() + 1)
        return;
    const size_t index = static_cast<size_t>(slotNumber - 1);
    const bool exists = index < slots.size();
    // A block-closing line whose level has no slot draws nothing.
    if (!exists && !opens)
        return;

    const float h = Settings().Elements[documents::KeyWords].Attributes[medium].LineHeight;
    const float yMid = area.Top + (nextArea.Top - area.Top) / static_cast<float>(wraps + 1) - h / 2;
    const float newX = connectorX(medium, area, slotNumber, xToken, fmt);
    const uint32_t color = connectorColor(medium);
    ConnectorSlot c = exists ? slots[index] : ConnectorSlot{};
    // The blocks open on the last line before that is not blank: 1 to its level, and the one it opens.
    int openBefore = 0;
    for (int32_t r = recordIndex - 1; r >= 1; --r) {
        const engine::Record& before = src.Records.at(static_cast<size_t>(r));
        if (before.FirstToken == 0 ||
            src.Tokens.at(static_cast<size_t>(before.FirstToken)).Text.find_first_not_of(' ') == std::string::npos)
            continue;
        openBefore = before.Indent + (beginsStatementWith(src, before, engine::StatementFlags::Indent) ? 1 : 0);
        break;
    }

    // A closer whose block was never opened (unbalanced code) draws nothing and leaves the table as it was.
    const bool closesOpenBlock = closes && exists && active(c);
    if (closes && !opens && !closesOpenBlock)
        return;

    drawing(medium, [&](Surface& surface) {
        if (closesOpenBlock) {
            if (c.Y < 0)
                c.Y = 0;
            surface.line(c.X, c.Y, c.X, yMid, color);
            // A line that closes more than one block (Next j, i): the inner blocks end above it.
            if (!opens)
                for (int inner = slotNumber + 1; inner <= openBefore && static_cast<size_t>(inner) <= slots.size();
                     ++inner) {
                    const ConnectorSlot& open = slots[static_cast<size_t>(inner - 1)];
                    if (active(open) && open.Y >= 0 && open.Y < area.Top)
                        surface.line(open.X, open.Y, open.X, area.Top, color);
                }
        }
        if (opens) {
            if (!exists)
                slots.resize(slots.size() + ConnectorSlotGrowth);
            c = slots[index];
            // A block's line hangs left of the line that opens it; a middle (Else, Case) keeps its block's.
            if (!active(c))
                place(c, newX, area);
            c.Y = yMid;
        }
        if (active(c))
            surface.line(c.X, yMid, xToken, yMid, color);
    });
    // A closed block's slot is free: the next block at its level is placed by its own opener.
    if (closes && !opens)
        for (size_t i = index; i < slots.size(); ++i)
            slots[i] = ConnectorSlot{};
    else
        slots[index] = c;
}

void restartConnectorsAt(int medium, const PageArea& area, int16_t first, const documents::FormatOptions& fmt)
{
    ResetConnectors();
    const engine::SourceStore& src = LayoutSource();
    if (first <= 1 || first > src.RecordCount)
        return;
    const engine::Record& top = src.Records.at(static_cast<size_t>(first));
    if (top.FirstToken == 0)
        return;
    // Lines at level L lie inside open blocks 1 to L; a closing line's own block runs down to it.
    const int open = top.Indent + (beginsStatementWith(src, top, engine::StatementFlags::Outdent) ? 1 : 0);
    std::vector<ConnectorSlot>& slots = Output().Connectors;
    while (slots.size() < static_cast<size_t>(open))
        slots.resize(slots.size() + ConnectorSlotGrowth);
    const auto opensAt = [&src](int32_t r, int slot) {
        const engine::Record& record = src.Records[static_cast<size_t>(r)];
        return record.Indent == slot - 1 && beginsStatementWith(src, record, engine::StatementFlags::Indent);
    };
    // Blocks nest: the opener of slot L lies before the opener of slot L + 1.
    int32_t r = first - 1;
    for (int slot = open; slot >= 1 && r >= 1; --slot) {
        while (r >= 1 && !opensAt(r, slot))
            --r;
        if (r < 1)
            break;
        // A middle line (Else, Case) continues its block's line: the X comes from the block's opener.
        int32_t opener = r;
        while (beginsStatementWith(src, src.Records[static_cast<size_t>(opener)], engine::StatementFlags::Outdent)) {
            int32_t q = opener - 1;
            while (q >= 1 && (!beginsStatement(src, src.Records[static_cast<size_t>(q)]) ||
                              isCommentOrBlank(src, src.Records[static_cast<size_t>(q)]) ||
                              src.Records[static_cast<size_t>(q)].Indent >= slot))
                --q; // the block's own lines
            if (q < 1 || !opensAt(q, slot))
                break;
            opener = q;
        }
        r = opener;
        const engine::Record& line = src.Records[static_cast<size_t>(r)];
        const size_t blanks = src.Tokens.at(static_cast<size_t>(line.FirstToken)).LeadingSpace.size();
        const float xToken = area.Left + static_cast<float>(blanks) * Output().WhiteSpaceSize[medium];
        ConnectorSlot& s = slots[static_cast<size_t>(slot - 1)];
        place(s, connectorX(medium, area, slot, xToken, fmt), area);
        s.Y = area.Top;
        --r;
    }
}

} // namespace lumbra::output
