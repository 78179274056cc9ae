// Making the stored fonts usable on the current screen and printer, and the
// samples of the fonts and colours dialogs.
#pragma once

#include "documents/settings_records.h"
#include "output/surface.h"

#include <array>

namespace lumbra::output {

using documents::ElementAttributes;

// Adjust one element's Display attributes to what the display picture renders:
// a face it substitutes becomes the screen's first face, a size it does not
// take (or one above 100) becomes the size it took, flags it reports off are cleared.
void LmbbValidateScreenFont(ElementAttributes& attributes);

// Adjust one element's Print attributes to what the printer renders, telling
// the user what was changed (only when showMessages) or that printing is
// disabled (always; Status = StatusInvalidData). Sets PrinterFontsValid when the
// validation gets to its end; a printer error sets Status = StatusAborted.
void LmbbValidatePrinterFont(ElementAttributes& attributes, bool showMessages);

// All six elements of the medium, then the medium's measurement.
void ValidateAllScreenFonts();
void ValidateAllPrinterFonts(bool showMessages);

// The twelve sample boxes of the fonts and colours dialogs: 0..5 the Display
// attributes of elements 1..6, 6..11 their Print attributes. Null boxes are skipped.
using SampleBoxes = std::array<Surface*, 12>;
void LmbbDisplayLMBRColorLMBRFontSample(const documents::ElementTable& elementsCopy, const SampleBoxes& dialog);

} // namespace lumbra::output
