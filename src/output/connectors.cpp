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
template <typename Draw>
void drawing(int medium, Draw draw)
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

// The record begins its first statement, and that statement carries flag.
bool beginsStatementWith(const engine::SourceStore& src, const engine::Record& record, int32_t flag)
{
    if (record.FirstToken == 0 || record.FirstStatement == 0)
        return false;
    const engine::Statement& statement = src.Statements.at(static_cast<size_t>(record.FirstStatement));
    return statement.FirstToken == record.FirstToken && (statement.Flags & flag) != 0;
}

}  // namespace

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

    drawing(medium, [&](Surface& surface) {
        if (closes) {
            if (!active(c))
                c.X = newX;
            if (c.Y < 0)
                c.Y = 0;
            if (exists)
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
            if (!active(c)) {
                c.X = newX;
                c.XOffset = c.X - area.Left;
            }
            c.Y = yMid;
        }
        if (c.X >= 0)
            surface.line(c.X, yMid, xToken, yMid, color);
    });
    if (closes && !opens)
        for (size_t i = index; i < slots.size(); ++i)
            slots[i] = ConnectorSlot{};
    if (index < slots.size())
        slots[index] = c;
}

void reopenEnclosingConnectors(int medium, const PageArea& area, int16_t first, const documents::FormatOptions& fmt)
{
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
    // Blocks nest: the opener of slot L lies before the opener of slot L + 1.
    const auto opensAt = [&src](int32_t r, int slot) {
        const engine::Record& record = src.Records[static_cast<size_t>(r)];
        return record.Indent == slot - 1 && beginsStatementWith(src, record, engine::StatementFlags::Indent);
    };
    int32_t r = first - 1;
    for (int slot = open; slot >= 1 && r >= 1; --slot) {
        while (r >= 1 && !opensAt(r, slot))
            --r;
        if (r < 1)
            break;
        ConnectorSlot& s = slots[static_cast<size_t>(slot - 1)];
        if (!active(s)) {
            const engine::Record& opener = src.Records[static_cast<size_t>(r)];
            const size_t blanks = src.Tokens.at(static_cast<size_t>(opener.FirstToken)).LeadingSpace.size();
            const float xToken = area.Left + static_cast<float>(blanks) * Output().WhiteSpaceSize[medium];
            s.X = connectorX(medium, area, slot, xToken, fmt);
            s.XOffset = s.X - area.Left;
            s.Y = area.Top;
        }
        --r;
    }
}

}  // namespace lumbra::output
