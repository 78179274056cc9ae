// The hidden key sequence that reveals the Debug menu: F12 then D anywhere in
// the main window, or Ctrl+D then Shift+D in the display area. Any other key
// between the two presses starts over.
#pragma once

namespace lumbra::ui {

class DebugSequence {
public:
    enum class Where { Window, Display };

    // Feeds one key press (Qt key code and modifier bits); true when it completes the sequence.
    bool press(int key, unsigned modifiers, Where where);

private:
    enum class Step { None, WindowFirst, DisplayFirst };
    Step m_step = Step::None;
};

} // namespace lumbra::ui
