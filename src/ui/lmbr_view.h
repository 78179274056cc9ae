// LMBRView, "Viewing Options": for the screen and the printer, whether code,
// form-definition statements or both are shown.
#pragma once

#include "documents/settings_records.h"
#include "ui/option_dialog.h"

class QRadioButton;

namespace lumbra::ui {

class LMBRView : public OptionDialog {
    Q_OBJECT
public:
    explicit LMBRView(QWidget* parent = nullptr);

    void fill(const documents::PerMedium<documents::ViewOptions>& options);
    void store(documents::PerMedium<documents::ViewOptions>& options) const;

private:
    struct Column {
        QRadioButton* chkCode = nullptr;
        QRadioButton* chkFormDefinition = nullptr;
        QRadioButton* chkViewBoth = nullptr;
    };
    documents::PerMedium<Column> m_columns;
};

// Runs the dialog; on OK the options take the choices. Status is
// StatusDialogOK or StatusDialogCancel afterwards.
void LmbbLMBRViewProcessDialog(documents::PerMedium<documents::ViewOptions>& options, QWidget* parent);

} // namespace lumbra::ui
