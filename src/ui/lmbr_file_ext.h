// LMBRFileExt, "File Extensions": the extensions by which files are taken as
// code, form or project files. Each kind has a combo box in the form of an edit
// field above its always-open list (cboExtension_0 .. _2 hold txtExtension_k
// and lstExtension_k): typing and Enter or leaving adds an extension,
// double-clicking an entry, or Delete on the selected one, removes it.
#pragma once

#include "ui/option_dialog.h"

#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;

namespace lumbra::ui {

class LMBRFileExt : public OptionDialog {
    Q_OBJECT
public:
    enum Kind { Code = 0, Form = 1, Project = 2 };

    explicit LMBRFileExt(QWidget* parent = nullptr);

    // The packed strings: three characters an extension. A string that is empty
    // or not a multiple of three raises StatusInvalidArgument with the kind (1..3).
    void fill(const std::array<std::string, 3>& packed);
    // Each list's entries in order, each padded with blanks or cut to three characters.
    std::array<std::string, 3> packed() const;

    // The adding steps for one kind; Status = StatusInvalidData when the text is refused.
    void addTypedExtension(int kind);
    // LmbbLMBRFileExtValidateProjectExt: Status = StatusInvalidData when a project
    // extension also occurs elsewhere in the lists.
    void LmbbLMBRFileExtValidateProjectExt();

protected:
    void okClicked() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeEntry(int kind, int row);
    void refuse(int kind, const char* message);

    std::array<QLineEdit*, 3> m_edits{};
    std::array<QListWidget*, 3> m_lists{};
    std::array<bool, 3> m_changed{};
    std::array<int, 3> m_clicked{-1, -1, -1}; // the entry last clicked in each list
    QLabel* m_lblMessage = nullptr;
};

// Runs the dialog; the three strings change only on OK. Status is the outcome.
void LmbbLMBRFileExtProcessDialog(std::string& code, std::string& form, std::string& project, QWidget* parent);

} // namespace lumbra::ui
