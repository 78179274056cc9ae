// A rectangle on a drawing surface in twips. The layout reads Left, Right, Top
// and Bottom and advances Top: after a record, Top is the next free line.
#pragma once

namespace lumbra::output {

struct PageArea {
    float Bottom = 0;
    float Height = 0;
    float Left = 0;
    float Right = 0;
    float Top = 0;
    float Width = 0;
};

// What a printed record belongs to: the source listing or a contents page.
enum class PrintMode { Source, FileContents, ProjectContents };

} // namespace lumbra::output
