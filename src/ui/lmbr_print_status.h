// LMBRPrintStatus, the print-status window: a top-level window of its own (the
// main window is disabled while printing, and would disable a child with it),
// shown modeless while printing. Its label says what is printed; Cancel, by
// mouse or Esc, asks the print to stop at the next page heading. When the
// print is over it says what became of it: the files written, whole, in a
// list; the jobs sent to a print queue, which Cancel can still stop; or what a
// Cancel left.
#pragma once

#include "print/print_job.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace lumbra::ui {

class LMBRPrintStatus : public QDialog {
    Q_OBJECT
public:
    LMBRPrintStatus();

    // lblPage reads the text; the window is shown (centred when it first shows),
    // brought to the front and repainted at once.
    void showStatus(const std::string& text);
    // The print is over: the outcome, with a Close button; hides the window
    // when there is nothing to say.
    void showOutcome(const print::PrintOutcome& outcome);
    // What Cancel does once the print is over and its jobs are queued: cancels
    // them and says what became of them.
    void setCancelJobs(std::function<std::string()> cancelJobs) { m_cancelJobs = std::move(cancelJobs); }

    // Esc is Cancel while printing, Close afterwards.
    void reject() override;

private:
    void cmdCancel_Click();

    QLabel* m_lblPage = nullptr;
    QListWidget* m_lstWritten = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdClose = nullptr;
    std::function<std::string()> m_cancelJobs;
    bool m_finished = false; // the print is over
    bool m_queued = false;   // its jobs may still be cancelled
    bool m_placed = false;
};

} // namespace lumbra::ui
