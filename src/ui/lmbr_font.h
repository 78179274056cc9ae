// LMBRFont, "Fonts": the font, size and styles of every element on the screen
// and on the printer, one list line each, with samples and Restore. A chosen
// font is validated on its medium before it replaces the element's.
#pragma once

#include "documents/settings_records.h"
#include "ui/option_dialog.h"

#include <string>

class QLabel;
class QListWidget;

namespace lumbra::ui {

class SamplePanel;

class LMBRFont : public ElementsDialog {
    Q_OBJECT
public:
    explicit LMBRFont(QWidget* parent = nullptr);

    // DisplayCurrentChoices: refills the medium's list from the working copy.
    void DisplayCurrentChoices(int medium) override;
    void paintSamples() override;
    // LmbbLMBRFontMakeChoice: ListIndex 0 is the first element.
    void LmbbLMBRFontMakeChoice(int medium, int listIndex);

    // One list line: the name or "<default>", the size, the styles.
    static std::string describe(const documents::ElementAttributes& attributes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list(int medium) const;

    QListWidget* m_lstElement = nullptr;
    QListWidget* m_lstDisplay = nullptr;
    QListWidget* m_lstPrint = nullptr;
    SamplePanel* m_samples = nullptr;
};

// LmbbLMBRFontInit and LmbbLMBRFontProcessDialog in one, as for the colours.
void LmbbLMBRFontProcessDialog(documents::ElementTable& elements, QWidget* parent);

} // namespace lumbra::ui
