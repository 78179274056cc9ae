/*
 * Maps two flags per output medium, Code and FormDef, onto three exclusive radio buttons and back.
 * The constructor builds one framed column per medium, fill turns the flags into a checked button,
 * and store is its inverse. LmbbLMBRViewProcessDialog hands both to the shared ProcessDialog as
 * callbacks on the caller's options.
 */
#include "ui/lmbr_view.h"

#include "platform/help_commands.h"
#include "support/logging.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumbra::ui {

using documents::Display;
using documents::Print;

LMBRView::LMBRView(QWidget* parent) : OptionDialog("LMBRView", "Viewing Options", platform::HelpContext::View, parent)
{
    auto* columns = new QHBoxLayout;
    // The medium number also indexes m_columns and the option records, so fill and store must run
    // over the same range.
    for (int medium = Display; medium <= Print; ++medium) {
        auto* frame = new QGroupBox(documents::MediumName(medium), this);
        frame->setObjectName(QString::fromStdString(indexedName("fraMedium", medium)));
        // The group is exclusive by default and belongs to one frame, so a choice for the screen
        // leaves the printer's alone.
        auto* group = new QButtonGroup(frame);
        auto* inner = new QVBoxLayout(frame);
        // Captures this pass's frame, group and layout by reference, so it must not be kept beyond
        // the iteration.
        const auto option = [&](const char* name, const char* caption) {
            auto* button = new QRadioButton(caption, frame);
            button->setObjectName(QString::fromStdString(indexedName(name, medium)));
            group->addButton(button);
            inner->addWidget(button);
            return button;
        };
        Column& c = m_columns[medium];
        c.chkCode = option("chkCode", "Code");
        c.chkFormDefinition = option("chkFormDefinition", "Form Definition Statements");
        c.chkViewBoth = option("chkViewBoth", "Both");
        columns->addWidget(frame);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(columns);
    layout->addLayout(makeButtonRow());
}

void LMBRView::fill(const documents::PerMedium<documents::ViewOptions>& options)
{
    for (int medium = Display; medium <= Print; ++medium) {
        const documents::ViewOptions& v = options[medium];
        const Column& c = m_columns[medium];
        // Both flags are tested first, because either single test would match as well. With
        // neither flag set no button gets checked, and on a new dialog store then gives back false
        // for both.
        if (v.Code && v.FormDef)
            c.chkViewBoth->setChecked(true);
        else if (v.Code)
            c.chkCode->setChecked(true);
        else if (v.FormDef)
            c.chkFormDefinition->setChecked(true);
    }
}

void LMBRView::store(documents::PerMedium<documents::ViewOptions>& options) const
{
    for (int medium = Display; medium <= Print; ++medium) {
        const Column& c = m_columns[medium];
        // "Both" counts for each flag: it stores true and true, while "Code" alone stores true and
        // false.
        options[medium].Code = c.chkCode->isChecked() || c.chkViewBoth->isChecked();
        options[medium].FormDef = c.chkFormDefinition->isChecked() || c.chkViewBoth->isChecked();
    }
}

void LmbbLMBRViewProcessDialog(documents::PerMedium<documents::ViewOptions>& options, QWidget* parent)
{
    ProcessDialog<LMBRView>(
        "LmbbLMBRViewProcessDialog", parent, [&](LMBRView& d) { d.fill(options); },
        [&](const LMBRView& d) { d.store(options); });
}

} // namespace lumbra::ui
