/*
 * Lets the user edit margins, columns and headings while keeping column spacing and width
 * consistent with the printable width. Filling records the exact twips behind each length text and
 * works on a copy of the column settings, m_columns. A box that loses the focus with its changed
 * mark set is checked, its value goes into m_columns, and the dependent length is computed and
 * shown. OK repeats the checks still pending in a fixed order, margins before columns, before the
 * boxes are read into the caller's records. The steps report to each other through the shared
 * Status and Reason, so Status is cleared before a check and tested straight after it.
 */
#include "ui/lmbr_page_layout.h"

#include "documents/startup_printer.h"

#include "output/print_area.h"
#include "platform/help_commands.h"
#include "support/logging.h"
#include "support/status.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lumbra::ui {

using support::Reason;
using support::Status;

namespace {

constexpr float TwipsPerInch = 1440.0F;
// An inch of 1440 twips divided by 2.54 gives 566.93, rounded here to a whole number.
constexpr float TwipsPerCentimetre = 567.0F;
// About 22.75 inches or 57.79 centimetres.
constexpr float LongestLength = 32765.0F; // twips: every length box
// The order left, right, bottom, top is also that of the margin boxes and of the arrays in fill
// and marginsFromBoxes; an index means the same side in all of them. The tags also begin the error
// messages.
constexpr const char* MarginTags[4] = {"LEFT", "RIGHT", "BOTTOM", "TOP"};
constexpr const char* NumberOfTag = "NUMBEROF";

// Also used for the number of columns, which is a count and not a length.
QLineEdit* lengthBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(12);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance("00000.000") + 16);
    zbSelectControlsText(box);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// The controls are created with a parent, so Qt deletes them with the dialog and the raw pointers
// need no cleanup. Values and the unit in the frame titles come later, from fill.
LMBRPageLayout::LMBRPageLayout(QWidget* parent)
    : OptionDialog("LMBRPageLayout", "Page Layout", platform::HelpContext::PageLayout, parent)
{
    m_lblPrinter = new QLabel(this);
    m_lblPrinter->setObjectName("lblPrinter");
    m_lblPaper = new QLabel(this);
    m_lblPaper->setObjectName("lblPaper");

    m_fraMargins = new QGroupBox(this);
    m_fraMargins->setObjectName("fraMargins");
    auto* margins = new QGridLayout(m_fraMargins);
    const char* marginCaptions[4] = {"&Left", "&Right", "&Bottom", "&Top"};
    for (int i = 0; i < 4; ++i) {
        m_txtMargin[static_cast<size_t>(i)] = lengthBox(this, QString::fromStdString(indexedName("txtMargin", i)));
        auto* label = new QLabel(marginCaptions[i], this);
        label->setBuddy(m_txtMargin[static_cast<size_t>(i)]);
        margins->addWidget(label, i, 0);
        margins->addWidget(m_txtMargin[static_cast<size_t>(i)], i, 1);
    }

    m_fraColumns = new QGroupBox(this);
    m_fraColumns->setObjectName("fraColumns");
    auto* columns = new QGridLayout(m_fraColumns);
    m_txtNumberOf = lengthBox(this, "txtNumberOf");
    m_txtSpacing = lengthBox(this, "txtSpacing");
    m_txtWidth = lengthBox(this, "txtWidth");
    const std::pair<const char*, QLineEdit*> columnRows[] = {
        {"N&umber of ", m_txtNumberOf}, {"&Spacing ", m_txtSpacing}, {"&Width ", m_txtWidth}};
    int row = 0;
    for (const auto& [caption, box] : columnRows) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        columns->addWidget(label, row, 0);
        columns->addWidget(box, row, 1);
        ++row;
    }
    m_chkSeparator = checkBox(this, "chkSeparator", "Separator");
    columns->addWidget(m_chkSeparator, row, 0, 1, 2);

    auto* fraHeadings = new QGroupBox("Headings", this);
    fraHeadings->setObjectName("fraHeadings");
    auto* headings = new QVBoxLayout(fraHeadings);
    m_chkProcName = checkBox(this, "chkProcName", "Proc &Name");
    m_chkCurrentDate = checkBox(this, "chkCurrentDate", "&Current Date");
    m_chkFileName = checkBox(this, "chkFileName", "&File Name");
    m_chkFileDate = checkBox(this, "chkFileDate", "File &Date");
    m_chkFullPath = checkBox(this, "chkFullPath", "Full &Path");
    for (QCheckBox* box : {m_chkProcName, m_chkCurrentDate, m_chkFileName, m_chkFileDate, m_chkFullPath})
        headings->addWidget(box);
    headings->addStretch(1);
    // Switching the file name off only disables the two dependent boxes. Their ticks stay and are
    // still stored, so they return when the file name is switched on again.
    connect(m_chkFileName, &QCheckBox::toggled, this, [this](bool on) {
        onEvent("chkFileName_Click", [this, on] {
            m_chkFileDate->setEnabled(on);
            m_chkFullPath->setEnabled(on);
        });
    });

    m_lblMsg = new QLabel(this);
    m_lblMsg->setObjectName("lblMsg");
    m_lblMsg->setTextFormat(Qt::PlainText);

    auto* frames = new QHBoxLayout;
    frames->addWidget(m_fraMargins);
    frames->addWidget(m_fraColumns);
    frames->addWidget(fraHeadings);
    auto* layout = new QVBoxLayout(this);
    // Keeps the dialog at the size its contents ask for, so it follows a message that appears in
    // lblMsg and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_lblPrinter);
    layout->addWidget(m_lblPaper);
    layout->addLayout(frames);
    layout->addWidget(m_lblMsg);
    layout->addLayout(makeButtonRow());

    // Changed marks: set by the user's typing, not by the dialog's own rewriting.
    for (size_t i = 0; i < 4; ++i)
        connect(m_txtMargin[i], &QLineEdit::textChanged, this, [this, i] { m_marginChanged[i] = true; });
    connect(m_txtNumberOf, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_numberChanged = true;
        // Spacing and width are there for more than one column as soon as the
        // number is typed, so that Tab and their access keys reach them.
        bool ok = false;
        // The number is rounded as in the later validation: 1.6 counts as 2 and enables both
        // boxes, 1.4 counts as 1 and disables them. A text that is no number leaves them as they
        // are until the box is validated.
        const double value = text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(value) && std::fabs(value) < 32768.0) {
            m_txtSpacing->setEnabled(std::lround(value) > 1);
            m_txtWidth->setEnabled(std::lround(value) > 1);
        }
    });
    // While m_updating is set, the mark keeps its value instead of being set; an earlier mark from
    // typing is not lost by a rewrite.
    connect(m_txtSpacing, &QLineEdit::textChanged, this,
            [this] { m_spacingChanged = !m_updating || m_spacingChanged; });
    connect(m_txtWidth, &QLineEdit::textChanged, this, [this] { m_widthChanged = !m_updating || m_widthChanged; });
    for (QLineEdit* box :
         {m_txtMargin[0], m_txtMargin[1], m_txtMargin[2], m_txtMargin[3], m_txtNumberOf, m_txtSpacing, m_txtWidth}) {
        // Runs for every loss of focus, but validateBox passes a box without a changed mark at
        // once.
        onFocusLost(box, [this, box](QWidget*) {
            onEvent(box->objectName().toStdString() + "_LostFocus", [this, box] { validateBox(box); });
        });
    }
}

std::string LMBRPageLayout::formatLength(float twips, float unit, bool computed)
{
    // Single precision, as the lengths are kept. A computed length is shown a
    // little short, so that reading it back never asks for more than the page
    // holds; a spacing of 0 stays 0 rather than becoming a negative text.
    float value = twips / unit;
    // Taking off half of the last decimal turns rounding into cutting off: 960 twips are 0.66667
    // inches, shown as 0.667 normally but as 0.666 when computed.
    if (computed)
        value = std::max(0.0F, value - 0.0005F);
    QString text = QString::number(static_cast<double>(value), 'f', 3);
    // There are always three decimals here, so the loop stops at the point at the latest: 10.000
    // becomes 10 and not 1.
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // A tiny negative length that is not computed rounds to -0.000 and would be left as -0.
    if (text == "-0")
        text = "0";
    return text.toStdString();
}

bool LMBRPageLayout::readLength(const QLineEdit* box, float& twips) const
{
    // Shown with at most three decimals, a length read back from its text
    // would move by up to half a thousandth of the unit with every OK.
    if (const auto shown = m_shown.find(box); shown != m_shown.end() && shown->second.text == box->text()) {
        // For example, 1000 twips are shown as 0.694 inches, which would read back as 999.36. The
        // text decides, so typing the same text again also gives the kept value.
        twips = shown->second.twips;
    } else {
        bool ok = false;
        // An empty text fails here. The test for a finite value is needed as well, because Qt also
        // reads texts such as inf and nan as numbers.
        const float value = box->text().trimmed().toFloat(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        twips = value * m_unit;
    }
    // Applies to kept values too. In inches, 22.75 gives 32760 twips and passes, while 23 gives
    // 33120 and fails. As twips may be set even then, callers must go by the result.
    return twips >= 0.0F && twips <= LongestLength;
}

// A margin that cannot be read counts as 0, so the area can still be calculated; reporting the bad
// text is left to the margin's own validation.
documents::Margins LMBRPageLayout::marginsFromBoxes() const
{
    documents::Margins margins;
    float* fields[4] = {&margins.Left, &margins.Right, &margins.Bottom, &margins.Top};
    for (size_t i = 0; i < 4; ++i) {
        float twips = 0;
        *fields[i] = readLength(m_txtMargin[i], twips) ? twips : 0.0F;
    }
    return margins;
}

void LMBRPageLayout::showLength(QLineEdit* box, float twips, bool computed)
{
    const QString text = QString::fromStdString(formatLength(twips, m_unit, computed));
    // The twips are kept unrounded even if the text was cut short, so a computed width of 960
    // shown as 0.666 is still stored as 960.
    m_shown[box] = Shown{text, twips};
    box->setText(text);
}

void LMBRPageLayout::setComputedBox(QLineEdit* box, float twips)
{
    // setText sends textChanged before it returns, so the flag has to cover the call. Without it
    // the dialog's own value would count as typed and be validated at the next loss of focus.
    m_updating = true;
    showLength(box, twips, true);
    m_updating = false;
}

// Leaves m_columns as it is and only shows it. A negative stored width is shown as 0.
void LMBRPageLayout::showStoredColumns(const char* message)
{
    m_lblMsg->setText(message);
    setComputedBox(m_txtSpacing, m_columns.ColumnSpacing);
    setComputedBox(m_txtWidth, std::max(0.0F, m_columns.ColumnWidth));
}

// The error reaches the callers through Status, which they test right after the check; the focus
// goes back to the box to be mended.
void LMBRPageLayout::failed(const std::string& message, QWidget* box)
{
    m_lblMsg->setText(QString::fromStdString(message));
    Status = support::StatusInvalidData;
    if (box != nullptr)
        returnFocus(box);
}

void LMBRPageLayout::fill(const documents::HeadingOptions& headings, const documents::Margins& margins,
                          const documents::ColumnSettings& columns, const output::PageArea& paper, bool isMetric)
{
    m_lblPrinter->setText(QString::fromStdString(printerCaption()));
    // The paper the margins are measured on, from its edges (Print Setup chooses it).
    const std::optional<platform::PaperSize> sheet = documents::CurrentPrinterPaper();
    m_lblPaper->setText(sheet ? QString::fromStdString("Paper: " + sheet->label +
                                                       (documents::Settings().Landscape ? ", landscape" : ", portrait"))
                              : QString());
    m_lblPaper->setVisible(sheet.has_value());
    // Unit and paper come before the lengths are shown: showLength divides by m_unit, and the
    // column calculation below needs m_paper.
    m_unit = isMetric ? TwipsPerCentimetre : TwipsPerInch;
    m_paper = paper;
    const float values[4] = {margins.Left, margins.Right, margins.Bottom, margins.Top};
    for (size_t i = 0; i < 4; ++i)
        showLength(m_txtMargin[i], values[i], false);
    m_fraColumns->setTitle(isMetric ? "Columns (Centimeters)" : "Columns (Inches)");
    m_fraMargins->setTitle(isMetric ? "Margins (Centimeters)" : "Margins (Inches)");
    m_txtNumberOf->setText(QString::number(columns.Columns));
    m_txtSpacing->setEnabled(columns.Columns > 1);
    m_txtWidth->setEnabled(columns.Columns > 1);
    m_columns = columns;
    // The margins must already be in their boxes and the columns in m_columns, as both are read
    // here. The width shown is normally computed from the spacing, not the stored one.
    LmbbLMBRPageLayoutUpdateColSpecs("");
    m_chkSeparator->setChecked(columns.ColumnSeparator);
    m_chkProcName->setChecked(headings.ProcName);
    m_chkCurrentDate->setChecked(headings.PrintDate);
    m_chkFileDate->setChecked(headings.FileDate);
    m_chkFullPath->setChecked(headings.FullFileName);
    m_chkFileName->setChecked(headings.FileName);
    // Set here as well because toggled is sent only when the tick changes: a file name that was
    // off and stays off would leave the two boxes enabled.
    m_chkFileDate->setEnabled(headings.FileName);
    m_chkFullPath->setEnabled(headings.FileName);
}

void LMBRPageLayout::store(documents::HeadingOptions& headings, documents::Margins& margins,
                           documents::ColumnSettings& columns) const
{
    // Not tested again here: a number the user changed has passed its validation before OK closes
    // the dialog.
    columns.Columns = static_cast<int16_t>(std::lround(m_txtNumberOf->text().trimmed().toDouble()));
    columns.ColumnSeparator = m_chkSeparator->isChecked();
    float twips = 0;
    // A box the dialog filled gives its exact twips through readLength; if the text cannot be
    // read, the working value stands in.
    columns.ColumnSpacing = readLength(m_txtSpacing, twips) ? twips : m_columns.ColumnSpacing;
    columns.ColumnWidth = readLength(m_txtWidth, twips) ? twips : m_columns.ColumnWidth;
    headings.ProcName = m_chkProcName->isChecked();
    headings.PrintDate = m_chkCurrentDate->isChecked();
    headings.FileDate = m_chkFileDate->isChecked();
    headings.FullFileName = m_chkFullPath->isChecked();
    headings.FileName = m_chkFileName->isChecked();
    margins = marginsFromBoxes();
}

void LMBRPageLayout::LmbbLMBRPageLayoutUpdateColSpecs(const std::string& which)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbLMBRPageLayoutUpdateColSpecs");
    const bool filling = which.empty();
    // 1. The printable area inside the margins the boxes hold.
    output::PageArea area;
    // The calculation is given a copy of the columns, so it cannot alter the working values.
    documents::ColumnSettings scratch = m_columns;
    // The caller's Status is put back after the calculation, so margins without an area are not
    // reported as an error of the box being checked.
    const int16_t statusBefore = Status;
    Status = 0;
    output::LmbbCalculateDisplayArea(area, m_paper, marginsFromBoxes(), scratch);
    const bool areaValid = Status != support::StatusInvalidData;
    // Reason tells which direction failed, 1 for the width and otherwise the height. It is read at
    // once, before another call can replace it.
    const int16_t tooSmall = Reason;
    Status = statusBefore;
    // 2. No area: the bounds check at OK reports the margins. Stored margins
    // this paper cannot take (another printer's paper, a hand-edited file) open
    // the dialog all the same, with the stored columns, so that they can be mended.
    if (!areaValid) {
        if (filling)
            showStoredColumns(tooSmall == 1 ? output::MarginsTooWide : output::MarginsTooHigh);
        return;
    }
    // At least 1, so that a stored count of 0 does not lead to a division by zero.
    const auto columns = static_cast<float>(std::max<int16_t>(m_columns.Columns, 1));
    // 3. The width from the spacing; a column must hold a few characters of
    // the printer's fonts, or every line would wrap at almost every character.
    if (which != "SPACING") {
        // With 10080 twips of printable width, 2 columns and a spacing of 720, each column gets
        // (10080 - 720) / 2 = 4680 twips. A single column gets the whole width.
        const float width = (area.Width - (columns - 1) * m_columns.ColumnSpacing) / columns;
        // The floor of 0 makes a negative width fail whatever minimum the fonts give.
        const float narrowest = std::max(0.0F, output::MinimumColumnWidth());
        if (width < narrowest && filling) {
            showStoredColumns(output::ColumnWidthTooSmall);
            return;
        }
        if (width < narrowest) {
            // The working width stays as it was. After a change of margin or column number
            // validateBox drops this error, so the user can go on to the next box; the text is
            // therefore shown only at OK, which does not let it pass.
            Status = support::StatusInvalidData;
            Reason = 2;
            m_lblMsg->setText(which == "OK" ? output::ColumnWidthTooSmall : "");
            return;
        }
        m_columns.ColumnWidth = width;
    }
    // 4. The spacing from the width; one column has no spacing to compute.
    if (which == "SPACING" && columns > 1) {
        // The reverse calculation: with 10080 twips, 2 columns and a width of 4000, the spacing is
        // 10080 - 8000 = 2080. A width of 5100 would give -120 and is refused.
        const float spacing = (area.Width - m_columns.ColumnWidth * columns) / (columns - 1);
        if (spacing < 0) {
            // The width asked for does not leave room for the columns: said, and the spacing kept.
            Status = support::StatusInvalidData;
            Reason = 1;
            m_lblMsg->setText("Column Spacing too small.");
            return;
        }
        m_columns.ColumnSpacing = spacing;
    }
    // 5. The boxes show the working values.
    if (which != "OK") {
        // The box just typed in is rewritten along with its partner, and neither is marked as
        // changed by this.
        setComputedBox(m_txtSpacing, m_columns.ColumnSpacing);
        setComputedBox(m_txtWidth, m_columns.ColumnWidth);
    }
}

// Checks only that the text is a length within range. Whether the margins together leave an area
// is decided in LmbbLMBRPageLayoutValidateBounds.
void LMBRPageLayout::LmbbLMBRPageLayoutValidateMargin(int index)
{
    const auto i = static_cast<size_t>(index);
    float twips = 0;
    if (!readLength(m_txtMargin[i], twips)) {
        failed(std::string(MarginTags[i]) + " contains an invalid value.", m_txtMargin[i]);
        return;
    }
    m_lblMsg->clear();
}

void LMBRPageLayout::LmbbLMBRPageLayoutValidateColNumberOf()
{
    bool ok = false;
    const double value = m_txtNumberOf->text().trimmed().toDouble(&ok);
    // Anything unreadable, infinite or too large becomes 0 and is refused below together with real
    // zeros and negatives. Fractions are rounded, so 0.5 is accepted as 1 and 0.4 is not.
    const long rounded = ok && std::isfinite(value) && std::fabs(value) < 32768.0 ? std::lround(value) : 0;
    if (rounded <= 0) {
        failed("Number of Columns contains an invalid value.", m_txtNumberOf);
        return;
    }
    m_lblMsg->clear();
    // Taken over only after the check, so a refused number leaves the former count in use.
    m_columns.Columns = static_cast<int16_t>(rounded);
    m_txtSpacing->setEnabled(rounded > 1);
    m_txtWidth->setEnabled(rounded > 1);
}

// Puts the typed length into m_columns but does not compute its partner; the caller does that next
// and depends on the value being there.
void LMBRPageLayout::LmbbLMBRPageLayoutValidateColSpecs(QLineEdit* box)
{
    const bool spacing = box == m_txtSpacing;
    float twips = 0;
    if (!readLength(box, twips)) {
        failed(std::string(spacing ? "SPACING" : "WIDTH") + " contains an invalid value.", box);
        return;
    }
    m_lblMsg->clear();
    if (spacing)
        m_columns.ColumnSpacing = twips;
    else
        m_columns.ColumnWidth = twips;
}

// The same calculation as in the column update, but here a failure is reported and stops OK. It is
// made on a copy, so m_columns is not affected.
void LMBRPageLayout::LmbbLMBRPageLayoutValidateBounds()
{
    output::PageArea area;
    documents::ColumnSettings scratch = m_columns;
    Status = 0;
    output::LmbbCalculateDisplayArea(area, m_paper, marginsFromBoxes(), scratch);
    if (Status != support::StatusInvalidData) {
        m_lblMsg->clear();
        return;
    }
    // Too wide sends the user to the right margin and too high to the bottom one, although the
    // opposite margin may be the one to reduce.
    if (Reason == 1)
        failed(output::MarginsTooWide, m_txtMargin[1]);
    else
        failed(output::MarginsTooHigh, m_txtMargin[2]);
}

// Returns true for a box without a changed mark, so tabbing through the dialog recalculates
// nothing. After a failure the mark stays set, and the next loss of focus or OK checks the box
// again.
bool LMBRPageLayout::validateBox(QWidget* box)
{
    Status = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (box != m_txtMargin[i] || !m_marginChanged[i])
            continue;
        LmbbLMBRPageLayoutValidateMargin(static_cast<int>(i));
        if (Status != 0)
            return false;
        LmbbLMBRPageLayoutUpdateColSpecs(MarginTags[i]);
        // Columns that have become too narrow are not held against the margin; the check at OK
        // finds them again if they are still too narrow.
        Status = 0;
        m_marginChanged[i] = false;
    }
    if (box == m_txtNumberOf && m_numberChanged) {
        LmbbLMBRPageLayoutValidateColNumberOf();
        if (Status != 0)
            return false;
        LmbbLMBRPageLayoutUpdateColSpecs(NumberOfTag);
        Status = 0;
        m_numberChanged = false;
    }
    const bool spacing = box == m_txtSpacing && m_spacingChanged;
    const bool width = box == m_txtWidth && m_widthChanged;
    if (spacing || width) {
        auto* edit = static_cast<QLineEdit*>(box);
        LmbbLMBRPageLayoutValidateColSpecs(edit);
        if (Status != 0)
            return false;
        // The tag names the length to compute, not the one edited: a typed spacing passes WIDTH, a
        // typed width passes SPACING.
        LmbbLMBRPageLayoutUpdateColSpecs(spacing ? "WIDTH" : "SPACING");
        // Here, unlike for margins and column number, a failed calculation keeps the user in the
        // box, since the typed length itself does not fit.
        if (Status != 0) {
            returnFocus(box);
            return false;
        }
        (spacing ? m_spacingChanged : m_widthChanged) = false;
    }
    return true;
}

void LMBRPageLayout::okClicked()
{
    // 1. A margin still being edited.
    for (size_t i = 0; i < 4; ++i) {
        // Margins go first because every column calculation starts from the area they leave. The
        // first failure ends OK with the dialog still open.
        if (m_marginChanged[i] && !validateBox(m_txtMargin[i]))
            return;
    }
    // 2. Margins that leave no printable area.
    LmbbLMBRPageLayoutValidateBounds();
    if (Status != 0)
        return;
    // 3. A column field still being edited.
    QWidget* pending = m_numberChanged    ? m_txtNumberOf
                       : m_spacingChanged ? m_txtSpacing
                       : m_widthChanged   ? m_txtWidth
                                          : nullptr;
    // One pending field is checked, the number before the spacing and the spacing before the
    // width.
    if (pending != nullptr && !validateBox(pending))
        return;
    // 4. The width that the spacing leaves.
    Status = 0;
    // Catches what validateBox let pass, such as a column count that leaves columns too narrow for
    // the printer's fonts. The focus then goes to the number of columns.
    LmbbLMBRPageLayoutUpdateColSpecs("OK");
    if (Status != 0) {
        returnFocus(m_txtNumberOf);
        return;
    }
    finish(support::StatusDialogOK);
}

void LMBRPageLayout::cancelFocused()
{
    // Without marks validateBox accepts every box, so an invalid text cannot pull the focus back
    // and keep the user from cancelling.
    clearChangedMarks();
}

void LMBRPageLayout::clearChangedMarks()
{
    m_marginChanged = {};
    m_numberChanged = false;
    m_spacingChanged = false;
    m_widthChanged = false;
}

void LMBRPageLayout::showEvent(QShowEvent* event)
{
    OptionDialog::showEvent(event);
    // Filling writes the margins and the number without m_updating, which marks them as changed.
    // Clearing the marks here means that only what is typed from now on is validated.
    clearChangedMarks();
}

void LmbbLMBRPageLayoutProcessDialog(documents::HeadingOptions& headings, documents::Margins& margins,
                                     documents::ColumnSettings& columns, const output::PageArea& paper, bool isMetric,
                                     QWidget* parent)
{
    // The two functions hold references to the caller's records, which must therefore live until
    // the call returns. The records are read in the first and written only in the second.
    ProcessDialog<LMBRPageLayout>(
        "LmbbLMBRPageLayoutProcessDialog", parent,
        [&](LMBRPageLayout& d) { d.fill(headings, margins, columns, paper, isMetric); },
        [&](const LMBRPageLayout& d) { d.store(headings, margins, columns); });
}

} // namespace lumbra::ui
