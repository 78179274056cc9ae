// LMBRFormat, "Formatting Options": the format options of the screen and the
// printer side by side, one column per medium, with the indent and orphan
// amounts validated when they lose the focus and at OK.
#pragma once

#include "documents/settings_records.h"
#include "ui/option_dialog.h"

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace lumbra::ui {

using documents::PerMedium;

class LMBRFormat : public OptionDialog {
    Q_OBJECT
public:
    explicit LMBRFormat(QWidget* parent = nullptr);

    // Filling, in the order the options depend on each other.
    void fill(const PerMedium<documents::FormatOptions>& options, const PerMedium<documents::ColumnSettings>& columns,
              const documents::LayoutOptions& layout = {});
    // The options as the controls show them.
    void store(PerMedium<documents::FormatOptions>& options) const;
    void store(documents::LayoutOptions& layout) const;

protected:
    void okClicked() override;
    void cancelFocused() override;

private:
    struct Column {
        QCheckBox* chkAutoIndent = nullptr;
        QLineEdit* txtIndentAmount = nullptr;
        QCheckBox* chkConnectors = nullptr;
        QCheckBox* chkLineNumbers = nullptr;
        QCheckBox* chkGenerateIfNeeded = nullptr;
        QRadioButton* optDeleteIfFound = nullptr;
        QRadioButton* optKeepIfFound = nullptr;
        QCheckBox* chkProcPrintNewPage = nullptr;
        QCheckBox* chkProcPrintNewColumn = nullptr;
        QLineEdit* txtOrphanAmount = nullptr;
        QCheckBox* chkProcSeparatorLine = nullptr;
        QCheckBox* chkSeparatorLineBold = nullptr;
        QButtonGroup* continuations = nullptr;
    };
    enum class Amount { Indent, Orphan };

    void makeColumn(int medium);
    void connectRules(int medium);
    void updateOrphanState(int medium);
    void updateSharedLabels();
    // Validates every changed box of the kind; false at the first invalid one.
    bool validateChanged(Amount kind);
    // One box; on failure Status = StatusInvalidData and the message in lblMsg, else lblMsg cleared.
    void validateAmount(Amount kind, int medium);
    // The message for the box's trimmed text; empty when the amount is valid.
    static std::string amountMessage(Amount kind, const std::string& text);

    PerMedium<Column> m_columns;
    PerMedium<bool> m_indentChanged;
    PerMedium<bool> m_orphanChanged;
    QLabel* m_lblOrphan = nullptr;
    QLabel* m_lblNewColumn = nullptr;
    QLabel* m_lblBold = nullptr;
    QLabel* m_lblMsg = nullptr;
    // One value for both media: "As the Dialect", then the choices.
    QComboBox* m_cboIndentCase = nullptr;
    QComboBox* m_cboDirectives = nullptr;
};

// Runs the dialog; on OK the options take the dialog's values, otherwise
// nothing changes. Status is StatusDialogOK or StatusDialogCancel afterwards.
void LmbbLMBRFormatProcessDialog(PerMedium<documents::FormatOptions>& options,
                                 const PerMedium<documents::ColumnSettings>& columns, QWidget* parent,
                                 documents::LayoutOptions* layout = nullptr);

} // namespace lumbra::ui
