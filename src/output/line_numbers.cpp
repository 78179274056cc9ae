#include "output/line_numbers.h"

#include "documents/settings_records.h"
#include "output/elements.h"
#include "output/layout.h"
#include "output/output_state.h"

#include <algorithm>
#include <string>

namespace lumbra::output {

using documents::Settings;

namespace {

float connectorRoom(int medium)
{
    return Settings().FormatOptions[medium].ConnectControls ? 2 * Output().ConnectorSize[medium] : 0;
}

}  // namespace

int LineNumberDigits(int16_t lastRecord)
{
    return std::max(MinimumLineNumberDigits, static_cast<int>(std::to_string(std::max<int16_t>(lastRecord, 1)).size()));
}

float LineNumberGutter(int medium)
{
    if (!Settings().FormatOptions[medium].LineNumbers)
        return 0;
    SetMediumAttributes(medium, Settings().Elements[documents::PageHeads].Attributes[medium]);
    Surface& surface = MediumSurface(medium);
    // The widest digit, so that any number of that many digits fits.
    float digit = 0;
    for (char d = '0'; d <= '9'; ++d)
        digit = std::max(digit, surface.textWidth(std::string(1, d)));
    return digit * static_cast<float>(LineNumberDigits(LayoutSource().RecordCount)) + Output().WhiteSpaceSize[medium];
}

float TextStartOffset(int medium)
{
    return LineNumberGutter(medium) + connectorRoom(medium);
}

float LineNumberRight(int medium, float textLeft)
{
    return textLeft - connectorRoom(medium) - Output().WhiteSpaceSize[medium];
}

}  // namespace lumbra::output
