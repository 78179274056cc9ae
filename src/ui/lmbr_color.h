// LMBRColor, "Colors": the background and text colours of every element on
// the screen and on the printer, one colour button each, with samples and
// Restore. It works on a copy of the elements; OK hands the copy back.
#pragma once

#include "documents/settings_records.h"
#include "ui/option_dialog.h"

#include <array>

class QLabel;
class QPushButton;

namespace lumbra::ui {

class SamplePanel;

class LMBRColor : public ElementsDialog {
    Q_OBJECT
public:
    explicit LMBRColor(QWidget* parent = nullptr);

    // DisplayCurrentChoices: the medium's buttons show the working colours.
    void DisplayCurrentChoices(int medium) override;
    void paintSamples() override;
    // LmbbLMBRColorMakeChoice: ButtonIndex 2(e - 1) is element e's background, the next its text.
    void LmbbLMBRColorMakeChoice(int medium, int buttonIndex);

    // The text colour that reads on a button of that face: black when any of its bytes is above 160.
    static uint32_t contrastingText(uint32_t face);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* button(int medium, int index) const;
    void paintButton(QPushButton* button, uint32_t face) const;

    std::array<QPushButton*, 24> m_buttons{}; // Display 0..11, then Print 0..11
    SamplePanel* m_samples = nullptr;
    QLabel* m_lblPrintHeading = nullptr;
    bool m_printAvailable = false;
};

// LmbbLMBRColorInit and LmbbLMBRColorProcessDialog in one: runs the dialog on a
// copy of elements (once more after each Restore); on OK the copy replaces them.
// A second run while one is open raises StatusAlreadyInitialized.
void LmbbLMBRColorProcessDialog(documents::ElementTable& elements, QWidget* parent);

} // namespace lumbra::ui
