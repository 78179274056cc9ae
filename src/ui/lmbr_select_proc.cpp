/*
 * Offers the current file's procedures for multiple selection and passes the choice in and out as
 * one flag per index position. LmbbLMBRSelectProcProcessDialog sets the order: fill the list from
 * the flags, run the dialog modally, and copy the selection back after OK. Since fill can skip
 * entries, a row number is not a procedure index, so each row carries its index as item data and
 * readBack goes by that.
 */
#include "ui/lmbr_select_proc.h"

#include "documents/reading_driver.h"
#include "platform/help_commands.h"
#include "support/status.h"
#include "ui/dialog_support.h"
#include "ui/event_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumbra::ui {

namespace {

constexpr const char* Tag = "LMBRSelectProc";
constexpr int ProcIndexRole = Qt::UserRole;

} // namespace

LMBRSelectProc::LMBRSelectProc(QWidget* parent) : QDialog(parent)
{
    setObjectName(Tag);
    setWindowTitle("Proc Selection");

    m_lstProc = new QListWidget(this);
    m_lstProc->setObjectName("lstProc");
    m_lstProc->setSelectionMode(QAbstractItemView::MultiSelection);
    m_lstProc->setMinimumSize(260, 240);
    auto* label = new QLabel("&Procs", this);
    label->setBuddy(m_lstProc);

    QPushButton* cmdAll = commandButton(this, "cmdAll", "&All");
    QPushButton* cmdNone = commandButton(this, "cmdNone", "&None");
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(label);
    listColumn->addWidget(m_lstProc, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(okCancelHelpColumn(this, Tag, platform::HelpContext::SelectProc, {cmdAll, cmdNone}));

    connectClick(cmdAll, Tag, "cmdAll_Click", [this] { m_lstProc->selectAll(); });
    connectClick(cmdNone, Tag, "cmdNone_Click", [this] { m_lstProc->clearSelection(); });
    // A double-click counts as OK: accept() ends the modal run as Accepted, so the selection is
    // read back.
    connect(m_lstProc, &QListWidget::itemDoubleClicked, this,
            [this] { handleEvent(Tag, "lstProc_DblClick", [this] { accept(); }); });
}

void LMBRSelectProc::fill(const std::vector<bool>& Selected)
{
    const std::vector<documents::ProcEntry>& procs = documents::Reading().vLmbProc;
    m_lstProc->clear();
    // Stops at the shorter of the two vectors: with 5 procedures and 3 flags, just indexes 0 to 2
    // get rows.
    for (std::size_t index = 0; index < procs.size() && index < Selected.size(); ++index) {
        // The empty entry of a file without any procedure stands for nothing.
        if (procs[index].Record == 0)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(procs[index].Name), m_lstProc);
        item->setData(ProcIndexRole, static_cast<int>(index));
        // Takes effect because the constructor above has already put the item in the list; the
        // selection is kept by the list, not by a loose item.
        item->setSelected(Selected[index]);
    }
}

void LMBRSelectProc::readBack(std::vector<bool>& Selected) const
{
    for (int row = 0; row < m_lstProc->count(); ++row) {
        const QListWidgetItem* item = m_lstProc->item(row);
        const int index = item->data(ProcIndexRole).toInt();
        // Elements that have no row, such as a skipped empty entry, keep the value the caller
        // passed in.
        if (index >= 0 && static_cast<std::size_t>(index) < Selected.size())
            Selected[static_cast<std::size_t>(index)] = item->isSelected();
    }
}

void LmbbLMBRSelectProcProcessDialog(std::vector<bool>& Selected, QWidget* parent)
{
    LMBRSelectProc dialog(parent);
    BusyPointer busy;
    dialog.fill(Selected);
    // The pointer goes back to normal before the modal run, as the user works in the dialog from
    // there on.
    busy.restore();
    dialog.adjustSize();
    centreOnScreen(&dialog);
    if (runModal(dialog) == QDialog::Accepted) {
        dialog.readBack(Selected);
        support::Status = support::StatusDialogOK;
    } else {
        // Selected is left untouched here, so the caller keeps its earlier choice.
        support::Status = support::StatusDialogCancel;
    }
}

} // namespace lumbra::ui
