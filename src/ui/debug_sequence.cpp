/*
 * Recognises a two-press key sequence with a small state machine: press() remembers which first
 * key it has seen and reports true on the matching second one.
 */
#include "ui/debug_sequence.h"

#include <Qt>

namespace lumbra::ui {

namespace {
// Other modifier bits, such as the keypad's, are ignored.
constexpr unsigned RelevantModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}
} // namespace

bool DebugSequence::press(int key, unsigned modifiers, Where where)
{
    if (isModifierKey(key))
        return false; // holding a modifier down is part of the next press
    const unsigned held = modifiers & RelevantModifiers;
    const Step previous = m_step;
    // Cleared before the tests, so a wrong second key starts over, yet may itself be a first key.
    m_step = Step::None;
    if (previous == Step::WindowFirst && key == Qt::Key_D && held == 0)
        return true;
    if (previous == Step::DisplayFirst && key == Qt::Key_D && held == Qt::ShiftModifier)
        return true;
    if (key == Qt::Key_F12 && held == 0)
        m_step = Step::WindowFirst;
    else if (where == Where::Display && key == Qt::Key_D && held == Qt::ControlModifier)
        m_step = Step::DisplayFirst;
    return false;
}

} // namespace lumbra::ui
