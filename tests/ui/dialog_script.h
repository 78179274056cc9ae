// Plays the user's part in modal dialogs: each dialog the program shows modally
// gets the next scripted step, which works the controls and returns the result.
// A dialog with no step left is cancelled, and its name noted in `unscripted`.
#pragma once

#include "ui/dialog_support.h"

#include <QAbstractButton>
#include <QDialog>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lumbra::testing {

class DialogScript {
public:
    using Step = std::function<void(QDialog&)>;

    DialogScript()
    {
        m_previous = ui::setModalRunner([this](QDialog& dialog) {
            shown.push_back(dialog.objectName().toStdString());
            if (m_steps.empty()) {
                unscripted.push_back(shown.back());
                dialog.reject();
                return dialog.result();
            }
            const Step step = std::move(m_steps.front());
            m_steps.pop_front();
            dialog.setResult(QDialog::Rejected);
            step(dialog);
            return dialog.result();
        });
    }
    ~DialogScript() { ui::setModalRunner(std::move(m_previous)); }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& then(Step step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }
    std::size_t pending() const { return m_steps.size(); }

    std::vector<std::string> shown;      // objectName of every dialog shown, in order
    std::vector<std::string> unscripted; // those that found no step

private:
    std::deque<Step> m_steps;
    ui::ModalRunner m_previous;
};

// The control of that name in the dialog; fails the test when it is missing.
template <typename T> T* control(QDialog& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(name);
    if (found == nullptr)
        throw std::runtime_error(std::string("no control ") + name + " in " + dialog.objectName().toStdString());
    return found;
}

inline void click(QDialog& dialog, const char* name)
{
    control<QAbstractButton>(dialog, name)->click();
}

} // namespace lumbra::testing
