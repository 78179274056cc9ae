// LMBRPrint, the print dialog: the current file or all open files, procedure
// contents pages, an optional heading line, and for the current file which
// procedures are printed (through LMBRSelectProc).
#pragma once

#include "documents/settings_records.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumbra::ui {

class LabelRecordView;

// Controls: chkCurrent, chkAll, chkOnePdf (shown for the built-in PDF printer),
// cmdSelect, lblProcs, chkProcContents,
// txtHeading, lblPrinter, lblReading, cmdOK, cmdCancel, cmdHelp.
class LMBRPrint : public QDialog {
    Q_OBJECT
public:
    explicit LMBRPrint(QWidget* parent = nullptr);
    ~LMBRPrint() override;

    // Filling: the working selection from the print flags of the procedure
    // index, the printer, what is selected, the contents choice and the heading line.
    void fill(bool ProcContents, const documents::HeadingOptions& Headings, bool IsProject);
    // Reading back after OK; the print flags follow the working selection.
    // OnePdf: All Files into one PDF (only on the built-in PDF printer).
    void readBack(bool& AllFiles, bool& ProcSelected, bool& ProcContents, documents::HeadingOptions& Headings,
                  bool* OnePdf = nullptr);

    // lblProcs: " 3 Procs selected.", or "Entire file selected." for none or all.
    void showSelectionText();

    // The working selection, one element per entry of the procedure index.
    std::vector<bool>& selection() { return m_selection; }
    void recount();
    // True until the procedure list has been completed in this opening.
    bool firstSelection() const { return m_firstSelection; }
    void clearFirstSelection() { m_firstSelection = false; }
    LabelRecordView& readingLabel() { return *m_reading; }
    QLabel* lblReading() const { return m_lblReading; }

private:
    void optionChosen();
    bool isProjectJob() const;

    QRadioButton* m_chkCurrent = nullptr;
    QRadioButton* m_chkAll = nullptr;
    QCheckBox* m_chkOnePdf = nullptr;
    QPushButton* m_cmdSelect = nullptr;
    QLabel* m_lblProcs = nullptr;
    QCheckBox* m_chkProcContents = nullptr;
    QLineEdit* m_txtHeading = nullptr;
    QLabel* m_lblPrinter = nullptr;
    QLabel* m_lblReading = nullptr;
    std::unique_ptr<LabelRecordView> m_reading;

    bool m_firstSelection = true;
    std::vector<bool> m_selection;
    int m_count = 0;
};

// Runs the print dialog. On OK (Status = StatusDialogOK): AllFiles when "All
// Files" was chosen; ProcSelected when some but not all procedures are
// selected; ProcContents from "Proc Contents"; Headings.OptionalHeading from the
// heading line; OnePdf (when given) from "One PDF for all files"; the print
// flags of the procedure index follow the selection.
// After Cancel (StatusDialogCancel) the caller uses none of the values; print
// flags changed through the selection dialog stay changed.
void LmbbLMBRPrintProcessDialog(bool& AllFiles, bool& ProcSelected, bool& ProcContents,
                                documents::HeadingOptions& Headings, bool IsProject, QWidget* parent = nullptr,
                                bool* OnePdf = nullptr);

// The "Select Procs..." button: completes the procedure index on its first use
// in an opening, then lets the user choose in LMBRSelectProc.
void LmbbLMBRPrintSelectProc(LMBRPrint& dialog);

} // namespace lumbra::ui
