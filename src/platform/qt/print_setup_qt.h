// The print-setup dialog on Qt: the system's printers and the built-in PDF
// printer in one list, with the PDF printer's output folder beside it.
#pragma once

#include "platform/print_setup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumbra::platform::qt {

// Controls: cboPrinter, lblType, lblWhere, txtPdfFolder, cmdBrowse, lblMsg,
// cmdOK, cmdCancel, cmdHelp.
class PrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintSetupDialog(QWidget* parent = nullptr);

    void fill(const PrintSetupRequest& request);
    // What the controls say now.
    PrintSetupChoice choice() const;

private:
    void showPrinter(int index);
    void browse();
    void confirm();

    PrintSetupRequest m_request;
    QComboBox* m_cboPrinter = nullptr;
    QLabel* m_lblType = nullptr;
    QLabel* m_lblWhere = nullptr;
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

}  // namespace lumbra::platform::qt
