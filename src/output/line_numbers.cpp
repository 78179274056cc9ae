/*
 * Measures the line number gutter and places numbers and text around it. LineNumberGutter stores
 * the digit widths that LineNumberWidth later adds up, so it must run first for a medium. Text
 * start and number edge share connectorRoom, which keeps them in step.
 */
#include "output/line_numbers.h"

#include "documents/settings_records.h"
#include "output/elements.h"
#include "output/layout.h"
#include "output/output_state.h"

#include <algorithm>
#include <array>
#include <string>

namespace lumbra::output {

using documents::Settings;

namespace {

float connectorRoom(int medium)
{
    return Settings().FormatOptions[medium].ConnectControls ? 2 * Output().ConnectorSize[medium] : 0;
}

} // namespace

int LineNumberDigits(int16_t lastRecord)
{
    // A count of 0 is treated as 1; 37 gives the minimum of 4 digits, 12345 gives 5.
    return std::max(MinimumLineNumberDigits, static_cast<int>(std::to_string(std::max<int16_t>(lastRecord, 1)).size()));
}

float LineNumberGutter(int medium)
{
    if (!Settings().FormatOptions[medium].LineNumbers)
        return 0;
    SetMediumAttributes(medium, Settings().Elements[documents::PageHeads].Attributes[medium]);
    Surface& surface = MediumSurface(medium);
    // The widest digit, so that any number of that many digits fits.
    std::array<float, 10>& widths = Output().DigitWidth[medium];
    for (size_t d = 0; d < widths.size(); ++d)
        widths[d] = surface.textWidth(std::string(1, static_cast<char>('0' + d)));
    const float digit = *std::max_element(widths.begin(), widths.end());
    return digit * static_cast<float>(LineNumberDigits(LayoutSource().RecordCount)) + Output().WhiteSpaceSize[medium];
}

float LineNumberWidth(int medium, const std::string& number)
{
    const std::array<float, 10>& widths = Output().DigitWidth[medium];
    float width = 0;
    for (const char c : number)
        width += widths.at(static_cast<size_t>(c - '0'));
    return width;
}

float TextStartOffset(int medium)
{
    return LineNumberGutter(medium) + connectorRoom(medium);
}

float LineNumberRight(int medium, float textLeft)
{
    // Text at 700, connector room 120 and spacing 50 put the edge at 530.
    return textLeft - connectorRoom(medium) - Output().WhiteSpaceSize[medium];
}

} // namespace lumbra::output
