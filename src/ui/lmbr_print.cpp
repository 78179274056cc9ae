/*
 * Runs the print dialog and carries its choices between the settings, the procedure index and the
 * caller. The entry function builds a fresh dialog, fills it, sizes and centres it, and reads it
 * back only after OK. The dialog holds a working selection and its count, while the print flags
 * live in the shared procedure index; the selection button loads the flags into the working
 * selection, has it edited and stores it back. Filling has to come first, because later steps rely
 * on the selection and the label text it sets. The result reaches the caller through
 * support::Status.
 */
#include "ui/lmbr_print.h"

#include "documents/reading_driver.h"
#include "platform/help_commands.h"
#include "platform/printer.h"
#include "support/status.h"
#include "ui/dialog_support.h"
#include "ui/event_guard.h"
#include "ui/lmbr_select_proc.h"
#include "ui/lmbr_views.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace lumbra::ui {

using documents::Print;
using documents::Reading;

namespace {

constexpr const char* Tag = "LMBRPrint";
constexpr const char* ProjectSelected = "Project-file selected.";

// Hands the widget back with its own type, so a control can be created, named and stored in one
// expression.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// Plain text keeps Qt from treating a printer name with angle brackets as rich text.
QLabel* plainLabel(QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

LMBRPrint::LMBRPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(Tag);
    setWindowTitle("Print");

    m_lblPrinter = plainLabel(this, "lblPrinter");
    m_chkCurrent = named(new QRadioButton("&Current File", this), "chkCurrent");
    m_chkAll = named(new QRadioButton("&All Files", this), "chkAll");
    m_chkOnePdf = named(new QCheckBox("One &PDF for all files", this), "chkOnePdf");
    m_cmdSelect = commandButton(this, "cmdSelect", "&Select Procs...");
    m_lblProcs = plainLabel(this, "lblProcs");
    auto* range = new QGroupBox("Print", this);
    auto* rangeRows = new QGridLayout(range);
    rangeRows->addWidget(m_chkCurrent, 0, 0);
    rangeRows->addWidget(m_cmdSelect, 0, 1);
    // Under the option's text, not its button: it describes the current file.
    m_lblProcs->setIndent(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
    rangeRows->addWidget(m_lblProcs, 1, 0, 1, 2);
    rangeRows->addWidget(m_chkAll, 2, 0);
    m_chkOnePdf->setContentsMargins(m_lblProcs->indent(), 0, 0, 0);
    rangeRows->addWidget(m_chkOnePdf, 3, 0, 1, 2);
    rangeRows->setColumnStretch(0, 1);

    m_chkProcContents = named(new QCheckBox("Proc Co&ntents", this), "chkProcContents");
    m_txtHeading = named(new QLineEdit(this), "txtHeading");
    m_txtHeading->setMinimumWidth(360);
    auto* headingLabel = new QLabel("&Optional Additional Heading Line ", this);
    headingLabel->setBuddy(m_txtHeading);
    m_lblReading = plainLabel(this, "lblReading");
    m_reading = std::make_unique<LabelRecordView>(m_lblReading);

    auto* fields = new QVBoxLayout;
    fields->addWidget(m_lblPrinter);
    fields->addWidget(range);
    fields->addWidget(m_chkProcContents);
    fields->addWidget(headingLabel);
    fields->addWidget(m_txtHeading);
    fields->addWidget(m_lblReading);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(okCancelHelpColumn(this, Tag, platform::HelpContext::Print));

    connectClick(m_chkCurrent, Tag, "chkCurrent_Click", [this] { optionChosen(); });
    connectClick(m_chkAll, Tag, "chkAll_Click", [this] { optionChosen(); });
    connectClick(m_cmdSelect, Tag, "cmdSelect_Click", [this] { LmbbLMBRPrintSelectProc(*this); });
}

// Defined here because the header only forward-declares LabelRecordView, and unique_ptr needs the
// complete type to delete it.
LMBRPrint::~LMBRPrint() = default;

// m_count is a cached number that showSelectionText reads; after m_selection changes it is stale
// until this runs again.
void LMBRPrint::recount()
{
    m_count = static_cast<int>(std::count(m_selection.begin(), m_selection.end(), true));
}

// With 12 procedures, a count of 3 shows the number, while 0 and 12 both read as the entire file.
// The total comes from the index, so it follows an index that has grown since fill.
void LMBRPrint::showSelectionText()
{
    const int procs = static_cast<int>(Reading().vLmbProc.size());
    const bool some = m_count != 0 && m_count != procs;
    m_lblProcs->setText(
        QString::fromStdString(some ? support::n(m_count) + " Procs selected." : std::string("Entire file selected.")));
}

// The label's text is the dialog's only record that this is a project job. Rewriting lblProcs in a
// project job would therefore turn it into an ordinary one for optionChosen.
bool LMBRPrint::isProjectJob() const
{
    return m_lblProcs->text() == QLatin1String(ProjectSelected);
}

void LMBRPrint::fill(bool ProcContents, const documents::HeadingOptions& Headings, bool IsProject)
{
    // A new opening has to complete the procedure index again on the first use of the selection
    // button.
    m_firstSelection = true;
    const std::vector<documents::ProcEntry>& procs = Reading().vLmbProc;
    m_selection.assign(procs.size(), false);
    for (std::size_t i = 0; i < procs.size(); ++i)
        m_selection[i] = procs[i].Selected[Print];
    recount();

    const documents::SettingsState& settings = documents::Settings();
    m_lblPrinter->setText(QString::fromStdString(
        "Printer: " + (settings.PrinterAvailable ? settings.PrinterName : std::string("None selected"))));
    // The current file is the default choice: it is what the window shows.
    m_chkCurrent->setChecked(true);
    // A project file has no procedures to choose, so the button goes off and stays off:
    // optionChosen leaves early for such a job.
    if (IsProject) {
        m_lblProcs->setText(ProjectSelected);
        m_cmdSelect->setEnabled(false);
    } else {
        showSelectionText();
    }
    // Starts disabled because the current file is the default; optionChosen enables it once All
    // Files is chosen. It is visible only while the built-in PDF printer is the available one.
    m_chkOnePdf->setChecked(false);
    m_chkOnePdf->setVisible(settings.PrinterAvailable && settings.PrinterName == platform::BuiltInPdfPrinterName);
    m_chkOnePdf->setEnabled(false);
    m_chkProcContents->setChecked(ProcContents);
    m_txtHeading->setText(QString::fromStdString(Headings.OptionalHeading));
}

void LMBRPrint::optionChosen()
{
    m_chkOnePdf->setEnabled(m_chkAll->isChecked());
    if (isProjectJob())
        return;
    const bool current = m_chkCurrent->isChecked();
    m_cmdSelect->setEnabled(current);
    m_lblProcs->setVisible(current);
}

void LMBRPrint::readBack(bool& AllFiles, bool& ProcSelected, bool& ProcContents, documents::HeadingOptions& Headings,
                         bool* OnePdf)
{
    AllFiles = m_chkAll->isChecked();
    // isHidden is asked and not isVisible: by now the dialog has closed, so isVisible would be
    // false for each control, while isHidden still tells whether fill hid this one.
    if (OnePdf != nullptr)
        *OnePdf = AllFiles && !m_chkOnePdf->isHidden() && m_chkOnePdf->isChecked();
    ProcContents = m_chkProcContents->isChecked();
    std::vector<documents::ProcEntry>& procs = Reading().vLmbProc;
    // Both sizes bound the loop, as the index can have changed length since the selection was
    // sized.
    for (std::size_t i = 0; i < procs.size() && i < m_selection.size(); ++i)
        procs[i].Selected[Print] = m_selection[i];
    // True only for a mixed selection: 2 of 5 gives true, while 0 of 5, 5 of 5 and an empty index
    // give false and mean the whole file.
    const bool anySet = std::find(m_selection.begin(), m_selection.end(), true) != m_selection.end();
    const bool anyClear = std::find(m_selection.begin(), m_selection.end(), false) != m_selection.end();
    ProcSelected = anySet && anyClear;
    Headings.OptionalHeading = m_txtHeading->text().toStdString();
}

void LmbbLMBRPrintProcessDialog(bool& AllFiles, bool& ProcSelected, bool& ProcContents,
                                documents::HeadingOptions& Headings, bool IsProject, QWidget* parent, bool* OnePdf)
{
    LMBRPrint dialog(parent);
    dialog.fill(ProcContents, Headings, IsProject);
    // Sized after fill, whose texts decide the width, and before centring, which needs the final
    // size.
    dialog.adjustSize();
    centreOnScreen(&dialog);
    if (runModal(dialog) == QDialog::Accepted) {
        dialog.readBack(AllFiles, ProcSelected, ProcContents, Headings, OnePdf);
        // Set after the dialog has closed, because the selection dialog opened from it leaves its
        // own result in the same Status.
        support::Status = support::StatusDialogOK;
    } else {
        support::Status = support::StatusDialogCancel;
    }
}

void LmbbLMBRPrintSelectProc(LMBRPrint& dialog)
{
    BusyPointer busy;
    std::vector<bool>& selection = dialog.selection();
    std::vector<documents::ProcEntry>& procs = Reading().vLmbProc;
    if (dialog.firstSelection()) {
        dialog.clearFirstSelection();
        // Disabled, the dialog takes no clicks or keys while the index is being read.
        dialog.setEnabled(false);
        // Enabled again also when reading fails: the error report follows.
        struct Enable {
            LMBRPrint& dialog;
            ~Enable()
            {
                dialog.lblReading()->clear();
                dialog.setEnabled(true);
            }
        } enable{dialog};
        int16_t target = -1;
        documents::LmbbParseRecord(target, &dialog.readingLabel());
        // The read can lengthen the index; added entries start as false until the loop below loads
        // their flags.
        selection.resize(procs.size(), false);
    }
    // Reloaded from the flags on each click, so edits dropped by an earlier Cancel in the
    // selection dialog do not come back.
    for (std::size_t i = 0; i < procs.size() && i < selection.size(); ++i)
        selection[i] = procs[i].Selected[Print];

    // Restored before the selection dialog opens, since from there on the program waits for the
    // user.
    busy.restore();
    LmbbLMBRSelectProcProcessDialog(selection, &dialog);
    if (support::Status == support::StatusDialogOK) {
        // The next click reloads from these flags, so an accepted choice has to reach them now and
        // cannot wait for readBack.
        for (std::size_t i = 0; i < procs.size() && i < selection.size(); ++i)
            procs[i].Selected[Print] = selection[i];
        dialog.recount();
    }
    dialog.showSelectionText();
}

} // namespace lumbra::ui
