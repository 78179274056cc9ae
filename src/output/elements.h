// Putting an element's attributes on a surface through the surface's cache,
// measuring the fonts of every element, and classifying tokens into elements.
#pragma once

#include "documents/settings_records.h"
#include "output/output_state.h"

#include <string>

namespace lumbra::output {

using documents::ElementAttributes;

// Below this cached size the wanted size is also set ahead of the face name: a
// face chosen at a tiny size may be a bitmap face that the size change keeps.
inline constexpr float SmallFontThreshold = 6.0F;

// Make the display picture draw with the attributes; Refresh first reloads the
// cache from the picture. Only values that differ from the cache are set.
void SetDisplayAttributes(const ElementAttributes& attributes, bool refresh);

// The same on the printer; the cache is reloaded while RefreshPrinterCache is
// set. A printer error sets Status to StatusAborted and ends the routine.
void SetPrinterAttributes(const ElementAttributes& attributes);

// The medium's attribute routine: SetDisplayAttributes without refresh, or
// SetPrinterAttributes.
void SetMediumAttributes(int medium, const ElementAttributes& attributes);

// The surface of a medium; throws ApplicationError (StatusNotInitialized) when
// none is installed.
Surface& MediumSurface(int medium);

// Measure every element on the medium and recompute the medium's metrics.
void GetScreenFontMetrics();
void GetPrinterFontMetrics();

// True when the face a surface reports is the requested one: compared without
// regard to case or surrounding blanks, and without a foundry suffix (" [urw]").
bool SameFontFace(const std::string& requested, const std::string& actual);

} // namespace lumbra::output
