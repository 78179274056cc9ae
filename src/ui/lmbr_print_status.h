// LMBRPrintStatus, the print-status window: shown modeless while printing,
// its label says what is printed, its Cancel button asks the print to stop at
// the next page heading. After a job that wrote files it lists them and its
// button closes it.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace lumbra::ui {

class LMBRPrintStatus : public QDialog {
    Q_OBJECT
public:
    explicit LMBRPrintStatus(QWidget* parent = nullptr);

    // lblPage reads the text; the window is shown (centred when it first shows)
    // and repainted at once.
    void showStatus(const std::string& text);
    // The files the job wrote, with a Close button; hides the window when none.
    void showWritten(const std::vector<std::string>& files);

private:
    void cmdCancel_Click();

    QLabel* m_lblPage = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    bool m_finished = false;  // the job is over: the button closes the window
    bool m_placed = false;
};

}  // namespace lumbra::ui
