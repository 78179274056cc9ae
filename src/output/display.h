// The screen display: one screenful of the current file, from a given record
// (or project line), laid out on the display picture in the Display fonts,
// colours and format and view options, with the main window's scroll bar,
// record label and procedure list kept in step. Records are read on demand,
// so a large file shows before it has been read to its end.
#pragma once

#include "output/page_area.h"

#include <cstdint>
#include <functional>
#include <string>

namespace lumbra::output {

inline constexpr int16_t ScrollLimit = 32767; // the scroll bar's largest value
inline constexpr const char* NoFormDefinitionsText = "No Form-definition statements to display.";
inline constexpr const char* NoCodeText = "No Code-statements to display.";

struct DisplayShared {
    bool DisplayActive = false;    // a screenful is being drawn; a second request is dropped
    bool PrintingActive = false;   // a print job runs: the display does nothing
    int16_t FirstShownRecord = 0;  // first record the view options show; 0 until known
    bool DisplaySizeKnown = false; // LastScreenfulStart is measured for this picture size
    float LastScaleWidth = 0;      // the picture size DisplaySizeKnown holds for
    float LastScaleHeight = 0;
    int16_t LastScreenfulStart = 0; // first record of the last screenful, while DisplaySizeKnown
    bool EndOnScreen = false;       // the last screenful reached the end record (or last project line)

    // Installed by the main window: show the finished picture (and focus it when fit).
    std::function<void()> ShowPicture;
};

DisplayShared& Display();

// Draws one screenful from Record; -1 asks for the last screenful. On return
// Record is the first record (or project line) actually drawn.
void LmbbDisplayFile(int16_t& Record);

// Redraws from TopRecord when a file is shown (after a resize or a change of
// fonts or options: the last screenful is measured again).
void DisplayFile();

// One project-file line at area.Top; Wraps counts the extra output lines.
void DisplayProjectRecord(const std::string& Text, PageArea& Area, int32_t& Wraps);

// The shown file can be scrolled (the enabling rule of the display and its scroll bar).
bool DisplayScrollable();

// A new file is shown: the display state starts over and the token classes are emptied.
void ResetDisplayForNewFile();

// The reading driver gives new tokens their output elements through this layer.
void InstallReadingHooks();

} // namespace lumbra::output
