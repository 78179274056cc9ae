// LMBRDialect, "Dialect": the default Basic dialect and whether each file's
// dialect is detected, with a notice that explains the detection chosen.
#pragma once

#include "documents/settings_records.h"
#include "ui/option_dialog.h"

#include <vector>

class QLabel;
class QRadioButton;

namespace lumbra::ui {

inline constexpr const char* AutoDetectNotice =
    "All files whose language Dialect is ambiguous will be processed according to the rules of the selected "
    "Default-Dialect.\r\n\r\nAll files whose language Dialect can be determined will be processed according to the "
    "rules of that Dialect.";
inline constexpr const char* ManualNotice =
    "All files will be processed according to the rules of the currently selected Default Dialect.";

class LMBRDialect : public OptionDialog {
    Q_OBJECT
public:
    explicit LMBRDialect(QWidget* parent = nullptr);

    void fill(const documents::DialectOptions& options);
    void store(documents::DialectOptions& options) const;

private:
    std::vector<QRadioButton*> m_btnDefault; // one per dialect, in the order of engine::Dialects()
    QRadioButton* m_btnDetectAuto = nullptr;
    QRadioButton* m_btnDetectManual = nullptr;
    QLabel* m_lblNotice = nullptr;
};

// Runs the dialog; the options change only on OK. Status is the outcome.
void LmbbLMBRDialectProcessDialog(documents::DialectOptions& options, QWidget* parent);

} // namespace lumbra::ui
