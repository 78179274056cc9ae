// Shared state of the element attributes and the line layout: the surfaces the
// program draws on, the attribute caches, the per-medium metrics and the
// connector table. Reached through Output().
#pragma once

#include "documents/settings_records.h"
#include "output/page_area.h"
#include "output/surface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumbra::engine {
struct SourceStore;
}

namespace lumbra::output {

using documents::PerMedium;

// The attributes last put onto one surface; see SetDisplayAttributes.
struct AttributeCache {
    bool Loaded = false; // false until first read from the surface
    Color ForeColor = 0;
    std::string FontName;
    float FontSize = 0;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontStrikeThru = false;
    bool FontUnderline = false;
};

// One connector level; -1 in X or Y means inactive / none.
struct ConnectorSlot {
    float X = -1;
    float XOffset = -1; // X relative to the Left of the area the block was opened in
    float Y = -1;       // top of the vertical segment not yet drawn
};

inline constexpr int InitialConnectorSlots = 10;
inline constexpr int ConnectorSlotGrowth = 5;

struct OutputShared {
    // The store the layout draws from; null means the shown file's (documents::App().Store).
    const engine::SourceStore* Source = nullptr;
    // The element of every token of that store, filled by DetermineOutputClass.
    std::vector<documents::OutputElement> OutputClass;

    // The surfaces, installed by the application; not owned.
    Surface* DisplayPicture = nullptr; // the main window's off-screen picture
    Surface* Printer = nullptr;        // the current default printer

    AttributeCache DisplayCache;
    AttributeCache PrinterCache;
    bool RefreshPrinterCache = true; // the printer's font state may differ from PrinterCache
    bool PrinterFontsValid = false;  // the last printer-font validation got to its end

    // Per-medium metrics, twips, valid after the medium's measurement.
    PerMedium<float> MaxFontHeight;  // tallest source element line
    PerMedium<float> WhiteSpaceSize; // one indentation or spacing unit
    PerMedium<float> IndentSize;
    PerMedium<float> ConnectorSize;
    PerMedium<float> ContinueSize;               // width of ContinuationMark in the KeyWords font
    PerMedium<std::array<float, 10>> DigitWidth; // '0' to '9' in Page Heads, measured with the line-number gutter
    PerMedium<int16_t> TwipsPerPixelX;
    PerMedium<int16_t> TwipsPerPixelY;

    // The printer's page geometry (print_area.h): its printable area, and the
    // area inside the margins that the listing is printed in.
    PageArea PrinterDefaultArea;
    PageArea PrintArea;

    // The connector table, slot L at index L - 1; shared by both media.
    std::vector<ConnectorSlot> Connectors = std::vector<ConnectorSlot>(InitialConnectorSlots);

    // Installed by the application; empty functions are skipped.
    std::function<void(bool allowed)> SetPrintCommandEnabled; // "&Print..."; the UI also wants a file open
    std::function<void()> YieldToEvents;                      // let pending UI events run
};

OutputShared& Output();

// " _": drawn where a line is wrapped and where the source line was continued.
inline constexpr const char* ContinuationMark = " _";

} // namespace lumbra::output
