// LMBRPageLayout, "Page Layout": the printer's margins, columns and heading
// items. Lengths are twips, shown in inches or centimetres; the spacing and the
// width of the columns follow each other across the printable width.
#pragma once

#include "documents/settings_records.h"
#include "output/page_area.h"
#include "ui/option_dialog.h"

#include <QString>

#include <array>
#include <map>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace lumbra::ui {

class LMBRPageLayout : public OptionDialog {
    Q_OBJECT
public:
    explicit LMBRPageLayout(QWidget* parent = nullptr);

    // Filling. A stored layout from which no printable area or no column width
    // follows opens with its message in lblMsg and the stored columns; OK holds
    // the dialog until it is mended.
    void fill(const documents::HeadingOptions& headings, const documents::Margins& margins,
              const documents::ColumnSettings& columns, const output::PageArea& paper, bool isMetric);
    void store(documents::HeadingOptions& headings, documents::Margins& margins,
               documents::ColumnSettings& columns) const;

    // Which: "" while filling, "SPACING" (the spacing follows the width), "OK",
    // or another tag (the width follows the spacing).
    void LmbbLMBRPageLayoutUpdateColSpecs(const std::string& which);
    void LmbbLMBRPageLayoutValidateMargin(int index);
    void LmbbLMBRPageLayoutValidateColNumberOf();
    void LmbbLMBRPageLayoutValidateColSpecs(QLineEdit* box);
    void LmbbLMBRPageLayoutValidateBounds();

    // A length in the dialog's unit as the boxes show it ("###0.###").
    static std::string formatLength(float twips, float unit, bool computed);

protected:
    void okClicked() override;
    void cancelFocused() override;
    void showEvent(QShowEvent* event) override;

private:
    // The box's text as twips; false when it is not a number in 0..32765 twips.
    // A text the dialog wrote itself gives back the twips it was written from.
    bool readLength(const QLineEdit* box, float& twips) const;
    documents::Margins marginsFromBoxes() const;
    void showLength(QLineEdit* box, float twips, bool computed);
    void setComputedBox(QLineEdit* box, float twips);
    void failed(const std::string& message, QWidget* box);
    void showStoredColumns(const char* message);
    // The validation that runs when a box loses the focus; false when it failed.
    bool validateBox(QWidget* box);
    void clearChangedMarks();

    std::array<QLineEdit*, 4> m_txtMargin{};
    QLineEdit* m_txtNumberOf = nullptr;
    QLineEdit* m_txtSpacing = nullptr;
    QLineEdit* m_txtWidth = nullptr;
    QCheckBox* m_chkSeparator = nullptr;
    QCheckBox* m_chkProcName = nullptr;
    QCheckBox* m_chkCurrentDate = nullptr;
    QCheckBox* m_chkFileDate = nullptr;
    QCheckBox* m_chkFullPath = nullptr;
    QCheckBox* m_chkFileName = nullptr;
    QGroupBox* m_fraMargins = nullptr;
    QGroupBox* m_fraColumns = nullptr;
    QLabel* m_lblPrinter = nullptr;
    QLabel* m_lblPaper = nullptr; // the current printer's paper and orientation
    QLabel* m_lblMsg = nullptr;

    // What each length box was last given by the dialog: its text and the twips behind it.
    struct Shown {
        QString text;
        float twips = 0;
    };
    std::map<const QLineEdit*, Shown> m_shown;
    documents::ColumnSettings m_columns; // the working copy
    output::PageArea m_paper;
    float m_unit = 1440.0F;
    std::array<bool, 4> m_marginChanged{};
    bool m_numberChanged = false;
    bool m_spacingChanged = false;
    bool m_widthChanged = false;
    bool m_updating = false; // the dialog rewrites the spacing and width boxes itself
};

// Runs the dialog; the three records change only on OK. Status is
// StatusDialogOK or StatusDialogCancel afterwards.
void LmbbLMBRPageLayoutProcessDialog(documents::HeadingOptions& headings, documents::Margins& margins,
                                     documents::ColumnSettings& columns, const output::PageArea& paper, bool isMetric,
                                     QWidget* parent);

} // namespace lumbra::ui
