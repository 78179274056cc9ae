// LMBRSelectProc, the procedure-selection dialog: the procedures of the current
// file in a multiple-selection list, with All and None.
#pragma once

#include <QDialog>

#include <vector>

class QListWidget;
class QListWidgetItem;

namespace lumbra::ui {

// Controls: lstProc, cmdAll, cmdNone, cmdOK, cmdCancel, cmdHelp.
class LMBRSelectProc : public QDialog {
    Q_OBJECT
public:
    explicit LMBRSelectProc(QWidget* parent = nullptr);

    // One entry per procedure of the index, carrying its index; selected where
    // Selected is set.
    void fill(const std::vector<bool>& Selected);
    // Each entry's selection into the element of the procedure it carries.
    void readBack(std::vector<bool>& Selected) const;

    QListWidget* list() const { return m_lstProc; }

private:
    QListWidget* m_lstProc = nullptr;
};

// Runs the dialog on Selected (indexed like the procedure index); on OK
// Selected holds the list's selection. Status is StatusDialogOK or StatusDialogCancel.
void LmbbLMBRSelectProcProcessDialog(std::vector<bool>& Selected, QWidget* parent = nullptr);

} // namespace lumbra::ui
