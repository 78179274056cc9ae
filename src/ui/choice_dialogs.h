// The platform's colour and font choosers as the fonts and colours dialogs use
// them: Qt's QColorDialog and QFontDialog, replaced by tests.
#pragma once

#include "documents/settings_records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace lumbra::ui {

struct ChoiceDialogs {
    // The colour chosen, starting from initial; a cancelled dialog returns initial.
    std::function<uint32_t(uint32_t initial, const std::string& caption, QWidget* parent)> chooseColor;
    // The font chosen, preset from current (name, size, styles); nothing when cancelled.
    // Only the font fields and the text colour of the result are used.
    std::function<std::optional<documents::ElementAttributes>(const documents::ElementAttributes& current,
                                                              const std::string& caption, QWidget* parent)>
        chooseFont;
};

// The choosers in use; Qt's unless a test installed its own.
ChoiceDialogs& Choosers();
// Qt's choosers.
ChoiceDialogs QtChoosers();

} // namespace lumbra::ui
