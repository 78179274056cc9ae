// The print-setup dialog on Qt: the system's printers and the built-in PDF
// printer in one list, with the PDF printer's output folder beside it.
#pragma once

#include "platform/print_setup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumbra::platform::qt {

// Controls: cboPrinter, lblType, lblWhere, lblState, cboPaper, optPortrait,
// optLandscape, txtPdfFolder, cmdBrowse, lblMsg, cmdOK, cmdCancel, cmdHelp.
// Each printer keeps its own paper and orientation while the dialog is open.
class PrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintSetupDialog(QWidget* parent = nullptr);

    void fill(const PrintSetupRequest& request);
    // What the controls say now.
    PrintSetupChoice choice() const;

private:
    void showPrinter(int index);
    // The paper controls as the working copy of that printer says; the shown
    // printer's working copy as the controls say; that kept.
    void showPaper(int index);
    PrinterPaper paperShown() const;
    void keepPaper();
    void browse();
    void confirm();

    PrintSetupRequest m_request;
    std::vector<PrinterPaper> m_papers; // the working copy, one for each printer
    int m_shown = -1;                   // the printer whose paper the controls show
    QComboBox* m_cboPrinter = nullptr;
    QLabel* m_lblType = nullptr;
    QLabel* m_lblWhere = nullptr;
    QLabel* m_lblState = nullptr;
    QComboBox* m_cboPaper = nullptr;
    QRadioButton* m_optPortrait = nullptr;
    QRadioButton* m_optLandscape = nullptr;
    QLabel* m_lblPdfFolder = nullptr;
    QLineEdit* m_txtPdfFolder = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    QLabel* m_lblMsg = nullptr;
    QPushButton* m_cmdHelp = nullptr;
};

class QtPrintSetupService : public PrintSetupService {
public:
    explicit QtPrintSetupService(QWidget* parent = nullptr) : m_parent(parent) {}
    std::optional<PrintSetupChoice> showPrintSetup(const PrintSetupRequest& request) override;

private:
    QWidget* m_parent;
};

} // namespace lumbra::platform::qt
