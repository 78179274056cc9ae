/*
 * Lets the user choose a font for each output element, separately for screen and printer. The
 * choices are made in m_working, and both font lists and the samples are redrawn from it. A
 * double-click or Enter on a line leads to LmbbLMBRFontMakeChoice, which asks the font chooser,
 * validates the answer on its medium and only then changes m_working. Row r of a list stands for
 * element r + 1, so the lists must keep every element, in order.
 */
#include "ui/lmbr_font.h"

#include "documents/settings_values.h"
#include "output/font_validation.h"
#include "output/output_state.h"
#include "platform/help_commands.h"
#include "support/logging.h"
#include "support/status.h"
#include "ui/choice_dialogs.h"
#include "ui/sample_panel.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumbra::ui {

using documents::Display;
using documents::Print;

namespace {

constexpr const char* NotApplicable = "Not applicable";
bool FontInitialised = false; // LMBRFont is open

QListWidget* makeList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    const int rows = documents::ElementCount;
    // An empty list has no row to measure and sizeHintForRow gives -1; the height then comes from
    // the font, with one line for each element.
    list->setFixedHeight(list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) * rows + 8
                                                     : list->fontMetrics().height() * rows + 12);
    return list;
}

} // namespace

// Courier New with size 10 and bold gives "Courier New 10 Bold". An empty or all-blank name
// becomes "<default>", and a size of 0 is left out. A negative size is joined to the name without
// the extra blank.
std::string LMBRFont::describe(const documents::ElementAttributes& a)
{
    const bool blank = a.FontName.find_first_not_of(' ') == std::string::npos;
    std::string line = blank ? "<default>" : a.FontName;
    if (a.FontSize != 0)
        line += (a.FontSize < 0 ? "" : " ") + documents::formatNumber(a.FontSize);
    if (a.FontBold)
        line += " Bold";
    if (a.FontItalic)
        line += " Italic";
    if (a.FontStrikeThru)
        line += " StrikeThru";
    if (a.FontUnderline)
        line += " Underline";
    return line;
}

LMBRFont::LMBRFont(QWidget* parent) : ElementsDialog("LMBRFont", "Fonts", platform::HelpContext::Fonts, parent)
{
    m_lstElement = makeList(this, "lstElement");
    // This list only names the rows beside it: it takes no focus and has no handler for
    // double-clicks or keys.
    m_lstElement->setFocusPolicy(Qt::NoFocus);
    for (int element = 1; element <= documents::ElementCount; ++element)
        m_lstElement->addItem(documents::ElementName(element));
    m_lstDisplay = makeList(this, "lstDisplay");
    m_lstPrint = makeList(this, "lstPrint");
    for (QListWidget* l : {m_lstElement, m_lstDisplay, m_lstPrint})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance("Courier New 10 Bold Italic StrikeThru") + 16);
    // Must follow the loop, which has just given this list the width of a full font description
    // too.
    m_lstElement->setMinimumWidth(m_lstElement->fontMetrics().horizontalAdvance("Project File") + 24);

    auto* grid = new QGridLayout;
    auto* lblElementHeading = headingLabel("Element", this);
    auto* lblDisplayHeading = headingLabel("&Display", this);
    lblDisplayHeading->setObjectName("lblDisplayHeading");
    lblDisplayHeading->setBuddy(m_lstDisplay);
    auto* lblPrintHeading = headingLabel("&Print", this);
    lblPrintHeading->setObjectName("lblPrintHeading");
    lblPrintHeading->setBuddy(m_lstPrint);
    grid->addWidget(lblElementHeading, 0, 0);
    grid->addWidget(lblDisplayHeading, 0, 1);
    grid->addWidget(lblPrintHeading, 0, 2);
    grid->addWidget(m_lstElement, 1, 0);
    grid->addWidget(m_lstDisplay, 1, 1);
    grid->addWidget(m_lstPrint, 1, 2);
    // Disabled, the print list receives neither double-clicks nor keys, so the user cannot start a
    // printer font choice.
    if (!documents::Settings().PrinterAvailable) {
        lblPrintHeading->setEnabled(false);
        m_lstPrint->setEnabled(false);
    }
    for (int medium = Display; medium <= Print; ++medium) {
        connect(list(medium), &QListWidget::itemDoubleClicked, this, [this, medium](QListWidgetItem* item) {
            // Only the row number is handed on: the choice refills the list, and clearing it
            // deletes the item.
            const int row = list(medium)->row(item);
            onEvent(list(medium)->objectName().toStdString() + "_DblClick",
                    [this, medium, row] { LmbbLMBRFontMakeChoice(medium, row); });
        });
        list(medium)->installEventFilter(this);
    }

    auto* lblPrinter = new QLabel(QString::fromStdString(printerCaption()), this);
    lblPrinter->setObjectName("lblPrinter");
    auto* lblHowTo = new QLabel("Double-click Font to change", this);
    lblHowTo->setObjectName("lblHowTo");
    auto* lblSampleHeading = headingLabel("Sample:", this);
    lblSampleHeading->setObjectName("lblSampleHeading");
    m_samples = new SamplePanel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lblPrinter);
    layout->addWidget(lblHowTo);
    layout->addLayout(grid);
    layout->addWidget(lblSampleHeading);
    layout->addWidget(m_samples, 0, Qt::AlignHCenter);
    layout->addLayout(makeButtonRow(true));
    setTabOrder(m_lstDisplay, m_lstPrint);
    setTabOrder(m_lstPrint, okButton());
}

bool LMBRFont::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a font list is the double-click of its current line. The key
    // ends here: passed on, it would also press the dialog's default button
    // once the font chooser has closed.
    for (int medium = Display; medium <= Print; ++medium) {
        QListWidget* l = list(medium);
        if (watched != l || event->type() != QEvent::KeyPress)
            continue;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = l->currentRow();
        // Without a current line there is nothing to choose, so the key goes on to the base class
        // like other keys.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || row < 0)
            break;
        onEvent(l->objectName().toStdString() + "_KeyPress",
                [this, medium, row] { LmbbLMBRFontMakeChoice(medium, row); });
        return true;
    }
    return ElementsDialog::eventFilter(watched, event);
}

QListWidget* LMBRFont::list(int medium) const
{
    return medium == Display ? m_lstDisplay : m_lstPrint;
}

void LMBRFont::DisplayCurrentChoices(int medium)
{
    QListWidget* l = list(medium);
    // clear() also loses the current row. The refilled list has the same rows, so the old number
    // still fits.
    const int current = l->currentRow();
    l->clear();
    for (int element = 1; element <= documents::ElementCount; ++element) {
        // The line is kept although it offers no choice; without it, the rows after it would stand
        // for the wrong elements.
        const bool noHeadings = medium == Display && element == documents::PageHeads;
        l->addItem(
            QString::fromStdString(noHeadings ? NotApplicable : describe(m_working[element].Attributes[medium])));
    }
    if (current >= 0)
        l->setCurrentRow(current);
}

void LMBRFont::paintSamples()
{
    m_samples->paint(m_working);
}

void LMBRFont::LmbbLMBRFontMakeChoice(int medium, int listIndex)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbLMBRFontMakeChoice");
    // Rows count from 0 and elements from 1: row 0 is element 1, and a row of -1 gives 0, which
    // the range check turns away.
    const int element = listIndex + 1;
    if (element < 1 || element > documents::ElementCount)
        return;
    // The screen shows no page headings: nothing to choose.
    if (medium == Display && element == documents::PageHeads)
        return;
    const std::string caption = m_working[element].Name + " " + (medium == Display ? "Display Font" : "Print Font");
    setWindowTitle(QString::fromStdString(caption));
    const std::optional<documents::ElementAttributes> chosen =
        Choosers().chooseFont(m_working[element].Attributes[medium], caption, this);
    setWindowTitle("Fonts");
    if (chosen) {
        // Starts from the present attributes, so that whatever is not among the seven values
        // copied from the chooser stays as it was.
        documents::ElementAttributes candidate = m_working[element].Attributes[medium];
        candidate.ForeColor = chosen->ForeColor;
        candidate.FontName = chosen->FontName;
        candidate.FontSize = chosen->FontSize;
        candidate.FontBold = chosen->FontBold;
        candidate.FontItalic = chosen->FontItalic;
        candidate.FontStrikeThru = chosen->FontStrikeThru;
        candidate.FontUnderline = chosen->FontUnderline;
        // The validation reports through Status, so an older value must not be taken for its
        // result.
        support::Status = 0;
        // A trial of one font: what the program knows of the printer's fonts in use stays as it was.
        const bool printerFontsValid = output::Output().PrinterFontsValid;
        if (medium == Display)
            output::LmbbValidateScreenFont(candidate);
        else
            output::LmbbValidatePrinterFont(candidate, true);
        output::Output().PrinterFontsValid = printerFontsValid;
        if (support::Status == 0)
            m_working[element].Attributes[medium] = candidate;
        // A refused font only leaves the old one in place; its status must not remain after the
        // trial.
        support::Status = 0;
    }
    // Reached after a cancelled or refused choice as well; the list and samples then show the
    // unchanged font.
    DisplayCurrentChoices(medium);
    m_samples->paint(m_working);
    enableRestore(true);
}

void LmbbLMBRFontProcessDialog(documents::ElementTable& elements, QWidget* parent)
{
    // FontInitialised has file scope, so each call passes the same flag.
    ProcessElementsDialogOnce<LMBRFont>("LmbbLMBRFontProcessDialog", FontInitialised,
                                        "LMBRFont: the fonts of the output elements", elements, parent);
}

} // namespace lumbra::ui
