/*
 * Builds a dialog with one set of option controls for the screen and one for the printer, and
 * moves settings between those controls and the caller's records. The constructor creates and
 * wires both sets, so the rules between controls are already live when fill loads the values.
 * Editing an amount raises a flag for its medium; losing the focus or pressing OK validates the
 * flagged boxes, and a failure is passed through the shared Status, shows a message and returns
 * the focus. After OK, store reads the controls back into the records.
 */
#include "ui/lmbr_format.h"

#include "platform/help_commands.h"
#include "support/logging.h"
#include "support/status.h"
#include "support/strings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumbra::ui {

using documents::Display;
using documents::Print;
using support::Status;

namespace {

// Grid rows: the column headings, then one row per option with group headings between.
enum Row : int {
    // Values count up from 0 and serve directly as grid row numbers, so inserting an enumerator
    // moves the rows below it with no other edit.
    Headings,
    Statements,
    AutoIndent,
    IndentAmount,
    Connectors,
    LineNumbers,
    IndentCase,
    Directives,
    Continuations,
    GenerateIfNeeded,
    DeleteIfFound,
    KeepIfFound,
    Procs,
    NewPage,
    NewColumn,
    OrphanAmount,
    SeparatorLine,
    SeparatorBold,
};

// Blanks around a number are not an error: " 7 " is checked and stored as "7". Validation and
// store both read the boxes through here, so they judge the same text.
std::string trimmed(const QLineEdit* box)
{
    return box->text().trimmed().toStdString();
}

} // namespace

// Widgets get the dialog as parent, which therefore owns and deletes them. For a medium,
// makeColumn must run before its cells are placed and before connectRules, since both use the
// pointers it sets.
LMBRFormat::LMBRFormat(QWidget* parent)
    : OptionDialog("LMBRFormat", "Formatting Options", platform::HelpContext::Format, parent)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->addWidget(headingLabel("Display", this), Headings, 1, Qt::AlignHCenter);
    grid->addWidget(headingLabel("Print", this), Headings, 2, Qt::AlignHCenter);
    grid->addWidget(headingLabel("Statements", this), Statements, 0);
    grid->addWidget(headingLabel("Continuations", this), Continuations, 0);
    grid->addWidget(headingLabel("Procs ", this), Procs, 0);
    const std::pair<Row, const char*> captions[] = {
        {AutoIndent, "AutoIndent"},
        {IndentAmount, "Amount (0-10)"},
        {Connectors, "Connectors"},
        {LineNumbers, "Line Numbers"},
        {IndentCase, "Case Below Select"},
        {Directives, "#If Directives"},
        {GenerateIfNeeded, "Generate if Needed "},
        {DeleteIfFound, "Delete if Found"},
        {KeepIfFound, "Keep if Found"},
        {NewPage, "Print on New Page"},
        {NewColumn, "Print in New Column "},
        {OrphanAmount, "Orphan (1-10)"},
        {SeparatorLine, "Line Separator"},
        {SeparatorBold, "Bold"},
    };
    for (const auto& [row, caption] : captions) {
        auto* label = new QLabel(caption, this);
        grid->addWidget(label, row, 0);
        // These three captions serve both columns and are kept so that updateSharedLabels can grey
        // them out. Dropping one of the rows from captions would leave its pointer null for the
        // setObjectName calls below.
        if (row == OrphanAmount)
            m_lblOrphan = label;
        else if (row == NewColumn)
            m_lblNewColumn = label;
        else if (row == SeparatorBold)
            m_lblBold = label;
    }
    m_lblOrphan->setObjectName("lblOrphanAmount");
    m_lblNewColumn->setObjectName("lblProcPrintNewColumn");
    m_lblBold->setObjectName("lblSeparatorLineBold");
    for (int medium = Display; medium <= Print; ++medium) {
        makeColumn(medium);
        const Column& c = m_columns[medium];
        const std::pair<Row, QWidget*> cells[] = {
            {AutoIndent, c.chkAutoIndent},
            {IndentAmount, c.txtIndentAmount},
            {Connectors, c.chkConnectors},
            {LineNumbers, c.chkLineNumbers},
            {GenerateIfNeeded, c.chkGenerateIfNeeded},
            {DeleteIfFound, c.optDeleteIfFound},
            {KeepIfFound, c.optKeepIfFound},
            {NewPage, c.chkProcPrintNewPage},
            {NewColumn, c.chkProcPrintNewColumn},
            {OrphanAmount, c.txtOrphanAmount},
            {SeparatorLine, c.chkProcSeparatorLine},
            {SeparatorBold, c.chkSeparatorLineBold},
        };
        // The medium doubles as the grid column, so Display and Print must match the headings
        // placed in columns 1 and 2.
        for (const auto& [row, widget] : cells)
            grid->addWidget(widget, row, medium, Qt::AlignHCenter);
        connectRules(medium);
    }
    const auto choice = [this, grid](const char* name, Row row, std::initializer_list<const char*> items) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        for (const char* item : items)
            box->addItem(item);
        grid->addWidget(box, row, 1, 1, 2);
        return box;
    };
    // The item order is a contract with fill and store, which work by index: 0 leaves the setting
    // empty, 1 and 2 are the explicit choices.
    m_cboIndentCase = choice("cboIndentCase", IndentCase, {"As the Dialect", "Yes", "No"});
    m_cboDirectives = choice("cboDirectives", Directives, {"As the Dialect", "Indented", "At Column 0"});
    m_lblMsg = new QLabel(this);
    m_lblMsg->setObjectName("lblMsg");
    // The range messages contain < and >. Plain text shows them as they are, instead of letting Qt
    // decide whether the text is markup.
    m_lblMsg->setTextFormat(Qt::PlainText);
    // Reserves room for a long message in advance. The layout holds the dialog at its size hint,
    // so a label that grew with its text would widen the whole dialog.
    m_lblMsg->setMinimumWidth(
        m_lblMsg->fontMetrics().horizontalAdvance(" ORPHAN contains a non-numeric or negative value."));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(m_lblMsg);
    layout->addLayout(makeButtonRow());

    // Tab order: down the Display column, then down the Print column, then the buttons.
    QWidget* previous = nullptr;
    for (int medium = Display; medium <= Print; ++medium) {
        const Column& c = m_columns[medium];
        // The element type is spelled out because the list mixes check boxes, line edits and radio
        // buttons, from which no common type could be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 c.chkAutoIndent, c.txtIndentAmount, c.chkConnectors, c.chkLineNumbers, c.chkGenerateIfNeeded,
                 c.optDeleteIfFound, c.optKeepIfFound, c.chkProcPrintNewPage, c.chkProcPrintNewColumn,
                 c.txtOrphanAmount, c.chkProcSeparatorLine, c.chkSeparatorLineBold}) {
            if (previous != nullptr)
                setTabOrder(previous, w);
            previous = w;
        }
    }
    // The combo boxes span both columns, so they follow the last Print control and come before the
    // buttons.
    setTabOrder(previous, m_cboIndentCase);
    setTabOrder(m_cboIndentCase, m_cboDirectives);
    setTabOrder(m_cboDirectives, okButton());
    setTabOrder(okButton(), cancelButton());
}

// Sets the pointers in m_columns[medium]. The object names carry the medium through indexedName,
// so the two sets of controls can be told apart by name.
void LMBRFormat::makeColumn(int medium)
{
    Column& c = m_columns[medium];
    const auto check = [this, medium](const char* name) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::fromStdString(indexedName(name, medium)));
        return box;
    };
    const auto amount = [this, medium](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromStdString(indexedName(name, medium)));
        // Leaves room for stray blanks: amountMessage accepts at most four characters once the
        // text is trimmed.
        box->setMaxLength(8);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance("00000") + 16);
        zbSelectControlsText(box);
        return box;
    };
    const auto option = [this, medium](const char* name) {
        auto* button = new QRadioButton(this);
        button->setObjectName(QString::fromStdString(indexedName(name, medium)));
        return button;
    };
    c.chkAutoIndent = check("chkAutoIndent");
    c.txtIndentAmount = amount("txtIndentAmount");
    c.chkConnectors = check("chkConnectors");
    c.chkLineNumbers = check("chkLineNumbers");
    c.chkGenerateIfNeeded = check("chkGenerateIfNeeded");
    c.optDeleteIfFound = option("optDeleteIfFound");
    c.optKeepIfFound = option("optKeepIfFound");
    // Radio buttons with the same parent exclude each other by default. A group per medium keeps a
    // choice under Display from clearing the one under Print.
    c.continuations = new QButtonGroup(this);
    c.continuations->addButton(c.optDeleteIfFound);
    c.continuations->addButton(c.optKeepIfFound);
    c.chkProcPrintNewPage = check("chkProcPrintNewPage");
    c.chkProcPrintNewColumn = check("chkProcPrintNewColumn");
    c.txtOrphanAmount = amount("txtOrphanAmount");
    c.chkProcSeparatorLine = check("chkProcSeparatorLine");
    c.chkSeparatorLineBold = check("chkSeparatorLineBold");
}

// Installs the dependencies between the controls of one medium. The slots hold a reference into
// m_columns, which stays valid because the dialog is both their context object and the owner of
// that member.
void LMBRFormat::connectRules(int medium)
{
    Column& c = m_columns[medium];
    const std::string m = "(" + std::to_string(medium) + ")";
    connect(c.chkAutoIndent, &QCheckBox::toggled, this, [this, &c, m](bool on) {
        onEvent("chkAutoIndent_Click" + m, [&c, on] { c.txtIndentAmount->setEnabled(on); });
    });
    // The rule works one way: connectors switch indenting on, but switching indenting off leaves
    // connectors as they are.
    connect(c.chkConnectors, &QCheckBox::toggled, this, [this, &c, m](bool on) {
        onEvent("chkConnectors_Click" + m, [&c, on] {
            if (on)
                c.chkAutoIndent->setChecked(true);
        });
    });
    // New page and new column exclude each other, though both may be off. Unchecking the other box
    // raises its toggled signal with on false, so that handler only refreshes the orphan box and
    // the two cannot call each other endlessly.
    connect(c.chkProcPrintNewPage, &QCheckBox::toggled, this, [this, &c, m, medium](bool on) {
        onEvent("chkProcPrintNewPage_Click" + m, [this, &c, on, medium] {
            if (on)
                c.chkProcPrintNewColumn->setChecked(false);
            updateOrphanState(medium);
        });
    });
    connect(c.chkProcPrintNewColumn, &QCheckBox::toggled, this, [this, &c, m, medium](bool on) {
        onEvent("chkProcPrintNewColumn_Click" + m, [this, &c, on, medium] {
            if (on)
                c.chkProcPrintNewPage->setChecked(false);
            updateOrphanState(medium);
        });
    });
    connect(c.chkProcSeparatorLine, &QCheckBox::toggled, this, [this, &c, m](bool on) {
        onEvent("chkProcSeparatorLine_Click" + m, [this, &c, on] {
            c.chkSeparatorLineBold->setEnabled(on);
            updateSharedLabels();
        });
    });
    // textChanged also fires for setText, so amounts loaded by fill count as changed and are
    // validated at OK even if the user did not touch them.
    connect(c.txtIndentAmount, &QLineEdit::textChanged, this, [this, medium] { m_indentChanged[medium] = true; });
    connect(c.txtOrphanAmount, &QLineEdit::textChanged, this, [this, medium] { m_orphanChanged[medium] = true; });
    // Leaving one box checks the changed boxes of that kind in both media, not just the one that
    // lost the focus.
    onFocusLost(c.txtIndentAmount, [this, m](QWidget*) {
        onEvent("txtIndentAmount_LostFocus" + m, [this] { validateChanged(Amount::Indent); });
    });
    onFocusLost(c.txtOrphanAmount, [this, m](QWidget*) {
        onEvent("txtOrphanAmount_LostFocus" + m, [this] { validateChanged(Amount::Orphan); });
    });
}

// The orphan amount applies only while procedures start neither a new page nor a new column.
void LMBRFormat::updateOrphanState(int medium)
{
    const Column& c = m_columns[medium];
    c.txtOrphanAmount->setEnabled(!c.chkProcPrintNewPage->isChecked() && !c.chkProcPrintNewColumn->isChecked());
    updateSharedLabels();
}

// A shared caption stays enabled as long as one medium can use its row. For bold that depends on
// the separator being checked, for new column on the box being enabled, whether checked or not.
void LMBRFormat::updateSharedLabels()
{
    bool orphan = false;
    bool newColumn = false;
    bool bold = false;
    for (int medium = Display; medium <= Print; ++medium) {
        const Column& c = m_columns[medium];
        orphan = orphan || c.txtOrphanAmount->isEnabled();
        newColumn = newColumn || c.chkProcPrintNewColumn->isEnabled();
        bold = bold || c.chkProcSeparatorLine->isChecked();
    }
    m_lblOrphan->setEnabled(orphan);
    m_lblNewColumn->setEnabled(newColumn);
    m_lblBold->setEnabled(bold);
}

// Setting a control can trigger the rules from connectRules, so the order of the calls matters.
// Where a rule might not fire, because toggled is sent only on a real change, the dependent state
// is set directly.
void LMBRFormat::fill(const PerMedium<documents::FormatOptions>& options,
                      const PerMedium<documents::ColumnSettings>& columns, const documents::LayoutOptions& layout)
{
    // An empty optional selects item 0, true item 1 and false item 2; store reverses this.
    m_cboIndentCase->setCurrentIndex(!layout.IndentCase ? 0 : *layout.IndentCase ? 1 : 2);
    m_cboDirectives->setCurrentIndex(!layout.Directives                                     ? 0
                                     : *layout.Directives == engine::DirectiveStyle::Indent ? 1
                                                                                            : 2);
    for (int medium = Display; medium <= Print; ++medium) {
        const documents::FormatOptions& f = options[medium];
        Column& c = m_columns[medium];
        const bool manyColumns = columns[medium].Columns > 1;
        // Must precede chkAutoIndent: checking connectors switches indenting on, and the stored
        // Indent value then has the last word. With ConnectControls true and Indent false, the box
        // goes on and then off again.
        c.chkConnectors->setChecked(f.ConnectControls);
        c.chkLineNumbers->setChecked(f.LineNumbers);
        c.chkGenerateIfNeeded->setChecked(f.ContinueGenerate);
        c.optDeleteIfFound->setChecked(!f.ContinueHonor);
        c.optKeepIfFound->setChecked(f.ContinueHonor);
        c.chkAutoIndent->setChecked(f.Indent);
        // A new check box starts unchecked, so setting it to false sends no signal. Without this
        // line the amount would stay enabled when Indent is false.
        c.txtIndentAmount->setEnabled(f.Indent);
        c.txtIndentAmount->setText(QString::fromStdString(support::n(f.IndentAmount)));
        c.txtOrphanAmount->setText(QString::fromStdString(support::n(f.Orphan)));
        c.txtOrphanAmount->setEnabled(f.ProcSkip == 'N');
        c.chkSeparatorLineBold->setChecked(f.SeparatorBold);
        c.chkProcPrintNewPage->setChecked(f.ProcSkip == 'P');
        c.chkProcPrintNewColumn->setEnabled(manyColumns);
        // A medium printed in one column cannot start procedures in a new column: a new page instead.
        if (f.ProcSkip == 'C' && manyColumns) {
            c.chkProcPrintNewColumn->setChecked(true);
        } else if (f.ProcSkip == 'C') {
            // With ProcSkip 'C' and Columns 1 the dialog shows a new page, so pressing OK stores
            // 'P'.
            c.chkProcPrintNewPage->setChecked(true);
            c.chkProcPrintNewColumn->setChecked(false);
        } else {
            c.chkProcPrintNewColumn->setChecked(false);
        }
        c.chkProcSeparatorLine->setChecked(f.Separator);
        c.chkSeparatorLineBold->setEnabled(f.Separator);
        updateOrphanState(medium);
    }
    updateSharedLabels();
}

// Updates the records in place. The old amounts must still be in them on entry, since they are the
// fallback for text that is not valid.
void LMBRFormat::store(PerMedium<documents::FormatOptions>& options) const
{
    for (int medium = Display; medium <= Print; ++medium) {
        documents::FormatOptions& f = options[medium];
        const Column& c = m_columns[medium];
        f.ConnectControls = c.chkConnectors->isChecked();
        f.LineNumbers = c.chkLineNumbers->isChecked();
        f.ContinueGenerate = c.chkGenerateIfNeeded->isChecked();
        f.Indent = c.chkAutoIndent->isChecked();
        f.SeparatorBold = c.chkSeparatorLineBold->isChecked();
        f.Separator = c.chkProcSeparatorLine->isChecked();
        f.ContinueHonor = c.optKeepIfFound->isChecked();
        // A disabled box was not validated (its option is off): its text counts only when valid.
        const auto amount = [](Amount kind, const QLineEdit* box, int16_t kept) {
            const std::string text = trimmed(box);
            return amountMessage(kind, text).empty() ? static_cast<int16_t>(std::stoi(text)) : kept;
        };
        // With "abc" in a disabled indent box and a stored amount of 4, the 4 survives; with "6"
        // it becomes 6, even though the box is disabled.
        f.IndentAmount = amount(Amount::Indent, c.txtIndentAmount, f.IndentAmount);
        f.Orphan = amount(Amount::Orphan, c.txtOrphanAmount, f.Orphan);
        // Neither box checked means 'N'. The rules keep both from being checked at once, so the
        // order of the tests does not decide anything.
        f.ProcSkip = c.chkProcPrintNewColumn->isChecked() ? 'C' : c.chkProcPrintNewPage->isChecked() ? 'P' : 'N';
    }
}

// Index -1, which Qt uses for no selection, is treated like item 0 and empties the optional.
void LMBRFormat::store(documents::LayoutOptions& layout) const
{
    const int indentCase = m_cboIndentCase->currentIndex();
    layout.IndentCase = indentCase <= 0 ? std::nullopt : std::optional<bool>(indentCase == 1);
    const int directives = m_cboDirectives->currentIndex();
    layout.Directives = directives <= 0
                            ? std::nullopt
                            : std::optional<engine::DirectiveStyle>(directives == 1 ? engine::DirectiveStyle::Indent
                                                                                    : engine::DirectiveStyle::Column0);
}

// Indent accepts 0 to 10 and orphan 1 to 10, so "0" passes for the first and fails for the second.
// Leading zeros are allowed: "0010" counts as 10.
std::string LMBRFormat::amountMessage(Amount kind, const std::string& text)
{
    const bool indent = kind == Amount::Indent;
    const char* word = indent ? " INDENT" : " ORPHAN";
    const int minimum = indent ? 0 : 1;
    const int maximum = 10;
    // This test guards the stoi calls here and in store: an empty text or one without digits would
    // throw. Four characters keep the value at 9999 or less. A minus sign is not a digit, so "-1"
    // ends here and not in the range test.
    if (text.empty() || text.size() > 4 || support::StbNotInStr(1, text, "0123456789") != 0)
        return std::string(word) + " contains a non-numeric or negative value.";
    const int value = std::stoi(text);
    if (value >= minimum && value <= maximum)
        return {};
    return indent ? std::string(word) + " <= 0 or >" + support::n(maximum) + "."
                  : std::string(word) + " < " + support::n(minimum) + " or >" + support::n(maximum) + ".";
}

// Success does not reset Status; only a failure writes it.
void LMBRFormat::validateAmount(Amount kind, int medium)
{
    const bool indent = kind == Amount::Indent;
    QLineEdit* box = indent ? m_columns[medium].txtIndentAmount : m_columns[medium].txtOrphanAmount;
    const std::string text = trimmed(box);
    const std::string message = amountMessage(kind, text);
    m_lblMsg->setText(QString::fromStdString(message));
    if (!message.empty()) {
        // The bars make blank input visible in the log: an empty orphan box of medium 2 gives
        // ValidateOrphanAmount(2)=||.
        support::LobWrite("Validate" + std::string(indent ? "Indent" : "Orphan") + "Amount(" + std::to_string(medium) +
                          ")=|" + text + "|");
        Status = support::StatusInvalidData;
    }
}

// Stops at the first invalid box so that the message shown and the focus belong to the same one.
// Its flag stays up, so the box is checked again next time.
bool LMBRFormat::validateChanged(Amount kind)
{
    PerMedium<bool>& changed = kind == Amount::Indent ? m_indentChanged : m_orphanChanged;
    for (int medium = Display; medium <= Print; ++medium) {
        QLineEdit* box = kind == Amount::Indent ? m_columns[medium].txtIndentAmount : m_columns[medium].txtOrphanAmount;
        // A disabled box cannot take the focus back; its option is off, and storing keeps a value it cannot use.
        if (!changed[medium] || !box->isEnabled())
            continue;
        validateAmount(kind, medium);
        if (Status == support::StatusInvalidData) {
            returnFocus(box);
            return false;
        }
        // Lowered only after a pass. A disabled box skipped above keeps its flag and is checked
        // once it is enabled again.
        changed[medium] = false;
    }
    return true;
}

// Indent amounts are checked first, and a failure there skips the orphan check. The dialog stays
// open because finish is not reached.
void LMBRFormat::okClicked()
{
    if (!validateChanged(Amount::Indent) || !validateChanged(Amount::Orphan))
        return;
    finish(support::StatusDialogOK);
}

// With the flags down, validateChanged finds nothing to check, so a bad amount cannot pull the
// focus back. New typing raises the flag again, and store still ignores text that is not valid.
void LMBRFormat::cancelFocused()
{
    m_indentChanged = {};
    m_orphanChanged = {};
}

void LmbbLMBRFormatProcessDialog(PerMedium<documents::FormatOptions>& options,
                                 const PerMedium<documents::ColumnSettings>& columns, QWidget* parent,
                                 documents::LayoutOptions* layout)
{
    // Without a layout record the combo boxes start from default options and their choices are
    // dropped. The callbacks capture by reference, so the caller's records must outlive the run.
    ProcessDialog<LMBRFormat>(
        "LmbbLMBRFormatProcessDialog", parent,
        [&](LMBRFormat& d) { d.fill(options, columns, layout != nullptr ? *layout : documents::LayoutOptions{}); },
        [&](const LMBRFormat& d) {
            d.store(options);
            if (layout != nullptr)
                d.store(*layout);
        });
}

} // namespace lumbra::ui
