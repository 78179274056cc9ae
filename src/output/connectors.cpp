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
    const OutputShared& out = Output();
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

    const float cs = out.ConnectorSize[medium];
    const float h = Settings().Elements[documents::KeyWords].Attributes[medium].LineHeight;
    const float yMid = area.Top + (nextArea.Top - area.Top) / static_cast<float>(wraps + 1) - h / 2;
    const float connectorX = fmt.Indent ? area.Left + static_cast<float>(slotNumber - 1) * out.IndentSize[medium] *
                                                          static_cast<float>(fmt.IndentAmount) -
                                              cs
                                        : xToken - cs;
    const uint32_t color = connectorColor(medium);
    ConnectorSlot c = exists ? slots[index] : ConnectorSlot{};

    drawing(medium, [&](Surface& surface) {
        if (closes) {
            if (!active(c))
                c.X = connectorX;
            if (c.Y < 0)
                c.Y = 0;
            if (exists)
                surface.line(c.X, c.Y, c.X, yMid, color);
        }
        if (opens) {
            if (!exists)
                slots.resize(slots.size() + ConnectorSlotGrowth);
            c = slots[index];
            if (!active(c)) {
                c.X = connectorX;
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

}  // namespace lumbra::output
