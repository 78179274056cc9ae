/*
 * Edits three lists of file extensions that are held outside the dialog as strings of three
 * characters an extension. fill unpacks the strings into the lists, which hold the state while the
 * dialog is open, and packed joins them again. Typed text gets into a list through
 * addTypedExtension, called on Enter, on leaving the field and on OK; m_changed marks a field
 * whose text is still waiting. The global Status carries a refusal from the checking methods to
 * okClicked, which finishes the dialog only while it is 0.
 */
#include "ui/lmbr_file_ext.h"

#include "platform/help_commands.h"
#include "support/logging.h"
#include "support/status.h"
#include "support/strings.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace lumbra::ui {

using support::Status;

namespace {

constexpr const char* Captions[3] = {"&Code files", "&Form files", "&Project files"};
constexpr const char* Tags[3] = {"CODE", "FORM", "PROJECT"};

// Padded with blanks or cut to the length.
std::string fitted(std::string text, size_t length)
{
    text.resize(length, ' ');
    return text;
}

} // namespace

LMBRFileExt::LMBRFileExt(QWidget* parent)
    : OptionDialog("LMBRFileExt", "File Extensions", platform::HelpContext::FileExt, parent)
{
    auto* grid = new QGridLayout;
    for (int kind = Code; kind <= Project; ++kind) {
        const auto k = static_cast<size_t>(kind);
        auto* combo = new QWidget(this);
        combo->setObjectName(QString::fromStdString(indexedName("cboExtension", kind)));
        combo->setProperty("tag", Tags[k]);
        m_edits[k] = new QLineEdit(combo);
        m_edits[k]->setObjectName(QString::fromStdString(indexedName("txtExtension", kind)));
        m_edits[k]->setMaxLength(12);
        m_lists[k] = new QListWidget(combo);
        m_lists[k]->setObjectName(QString::fromStdString(indexedName("lstExtension", kind)));
        // The edit field is the combo box's stop in the Tab order; a click
        // selects an entry for Delete.
        m_lists[k]->setFocusPolicy(Qt::ClickFocus);
        m_lists[k]->setFixedHeight(m_lists[k]->fontMetrics().lineSpacing() * 6 + 8);
        combo->setFixedWidth(combo->fontMetrics().horizontalAdvance("&Project files") + 40);
        auto* inner = new QVBoxLayout(combo);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
        inner->addWidget(m_edits[k]);
        inner->addWidget(m_lists[k]);
        auto* label = new QLabel(Captions[k], this);
        label->setBuddy(m_edits[k]);
        grid->addWidget(label, 0, kind);
        grid->addWidget(combo, 1, kind);

        // textEdited reports the user's typing but not clear() or setText(), so code that empties
        // the field must reset m_changed itself.
        connect(m_edits[k], &QLineEdit::textEdited, this, [this, k](const QString& text) {
            onEvent("cboExtension_Change(" + std::to_string(k) + ")", [this, k, text] {
                m_lblMessage->clear();
                m_changed[k] = !text.trimmed().isEmpty();
            });
        });
        connect(m_lists[k], &QListWidget::itemClicked, this, [this, k](QListWidgetItem* item) {
            onEvent("cboExtension_Click(" + std::to_string(k) + ")",
                    [this, k, item] { m_clicked[k] = m_lists[k]->row(item); });
        });
        connect(m_lists[k], &QListWidget::itemDoubleClicked, this, [this, kind, k](QListWidgetItem* item) {
            onEvent("cboExtension_DblClick(" + std::to_string(k) + ")", [this, kind, k, item] {
                m_clicked[k] = m_lists[k]->row(item);
                removeEntry(kind, m_clicked[k]);
            });
        });
        m_edits[k]->installEventFilter(this);
        m_lists[k]->installEventFilter(this);
        // The edit field and its list are one combo box: moving between them does not leave it.
        for (QWidget* part : {static_cast<QWidget*>(m_edits[k]), static_cast<QWidget*>(m_lists[k])}) {
            onFocusLost(part, [this, kind, k](QWidget* next) {
                if (next == m_edits[k] || next == m_lists[k])
                    return;
                onEvent("cboExtension_LostFocus(" + std::to_string(k) + ")", [this, kind] { addTypedExtension(kind); });
            });
        }
    }
    auto* lblHowTo = new QLabel("Double-click an extension, or select it and press Delete, to remove it.", this);
    lblHowTo->setObjectName("lblHowTo");
    lblHowTo->setWordWrap(true);
    m_lblMessage = new QLabel(this);
    m_lblMessage->setObjectName("lblMessage");
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setWordWrap(true);
    m_lblMessage->setMinimumHeight(m_lblMessage->fontMetrics().lineSpacing() * 2);
    m_lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(lblHowTo);
    layout->addWidget(m_lblMessage);
    layout->addLayout(makeButtonRow());
}

void LMBRFileExt::fill(const std::array<std::string, 3>& packed)
{
    // All three strings are checked before a list is cleared, so a bad last string is reported
    // while the lists are still as they were.
    for (size_t k = 0; k < 3; ++k) {
        if (packed[k].empty() || packed[k].size() % 3 != 0)
            support::RaiseStatus(support::StatusInvalidArgument, static_cast<int16_t>(k + 1));
    }
    for (size_t k = 0; k < 3; ++k) {
        m_lists[k]->clear();
        for (size_t at = 0; at < packed[k].size(); at += 3)
            m_lists[k]->addItem(QString::fromStdString(packed[k].substr(at, 3)));
    }
}

std::array<std::string, 3> LMBRFileExt::packed() const
{
    std::array<std::string, 3> strings;
    for (size_t k = 0; k < 3; ++k) {
        // Serves trimmed entries from typing and padded ones from fill: the two blanks bring "C"
        // to three characters, and what they add to a full entry is cut off again.
        for (int row = 0; row < m_lists[k]->count(); ++row)
            strings[k] += fitted(m_lists[k]->item(row)->text().toStdString() + "  ", 3);
    }
    return strings;
}

// The text and m_changed stay as they are, so the user can correct the entry and a further OK
// tries it again. Status keeps okClicked from closing.
void LMBRFileExt::refuse(int kind, const char* message)
{
    m_lblMessage->setText(message);
    QApplication::beep();
    returnFocus(m_edits[static_cast<size_t>(kind)]);
    Status = support::StatusInvalidData;
}

// Trims the text, checks it and appends it in capitals. Duplicates are let in here; one that
// involves a project extension is found on OK by LmbbLMBRFileExtValidateProjectExt.
void LMBRFileExt::addTypedExtension(int kind)
{
    const auto k = static_cast<size_t>(kind);
    const std::string text = m_edits[k]->text().trimmed().toStdString();
    if (text.empty())
        return;
    // size() counts UTF-8 bytes, the unit in which fill cuts the packed string, so two letters of
    // two bytes each are already too long.
    if (text.size() > 3) {
        refuse(kind, "File-extension must be 1-3 characters.");
        return;
    }
    // Tested before the general rule below, which would refuse the same text with a less exact
    // message: "B*" gets this one as a project file and "illegal" as a code file.
    if (kind == Project && text.find_first_of("*?") != std::string::npos) {
        refuse(kind, "Project-file extension may not contain wild-card characters.");
        return;
    }
    // "*." and the text must name files of one extension here: no wild card,
    // no folder separator, and no blank, which would split the extension in
    // the settings file's word list.
    if (text.find_first_of("*?/ \t") != std::string::npos || text.find('\0') != std::string::npos) {
        refuse(kind, "File-extension is illegal.");
        return;
    }
    m_lists[k]->addItem(QString::fromStdString(text).toUpper());
    // clear() sends no textEdited, hence the reset of m_changed; left set, it would make Enter try
    // to add an empty text instead of meaning OK.
    m_edits[k]->clear();
    m_changed[k] = false;
}

// Drops typed text first, since moving from the field to its list has not added it. The last entry
// is kept because fill does not accept an empty string; that refusal is only shown and leaves
// Status alone.
void LMBRFileExt::removeEntry(int kind, int row)
{
    const auto k = static_cast<size_t>(kind);
    m_changed[k] = false;
    m_edits[k]->clear();
    if (m_lists[k]->count() > 1) {
        if (row >= 0 && row < m_lists[k]->count())
            delete m_lists[k]->takeItem(row);
    } else {
        m_lblMessage->setText("You may not remove all File-extensions from the list.");
        QApplication::beep();
    }
    m_clicked[k] = -1;
}

// Joins all lists into slots of four characters, a dot and the padded extension, and searches for
// each project entry from both ends. With BAS and VBP as code, FRM as form and VBP as project the
// text is ".BAS.VBP.FRM.VBP": the first ".VBP" is at position 5, the last at 13, so it is refused.
// The dot keeps SCL from matching across BAS and CLS.
void LMBRFileExt::LmbbLMBRFileExtValidateProjectExt()
{
    std::string all;
    for (QListWidget* list : m_lists) {
        for (int row = 0; row < list->count(); ++row)
            all += fitted("." + list->item(row)->text().toStdString(), 4);
    }
    const QListWidget* projects = m_lists[Project];
    for (int row = 0; row < projects->count(); ++row) {
        const std::string entry = fitted("." + projects->item(row)->text().toStdString(), 4);
        const size_t first = all.find(entry);
        // find counts from 0 and this position from 1, hence the + 1 below. The entry is itself
        // part of the text, so find cannot fail.
        const int32_t last = support::StbLastInStr(1, all, entry);
        if (static_cast<int32_t>(first + 1) != last) {
            Status = support::StatusInvalidData;
            return;
        }
    }
}

void LMBRFileExt::okClicked()
{
    // The first text still waiting in a field is added before the uniqueness check, so that the
    // check covers it; a refusal sets Status and skips the check.
    for (int kind = Code; kind <= Project; ++kind) {
        if (m_changed[static_cast<size_t>(kind)]) {
            addTypedExtension(kind);
            break;
        }
    }
    if (Status == 0) {
        LmbbLMBRFileExtValidateProjectExt();
        if (Status != 0) {
            m_lblMessage->setText("Project-file Extension not unique.");
            QApplication::beep();
        }
    }
    if (Status == 0) {
        finish(support::StatusDialogOK);
        return;
    }
    // The user has been told. A Status left set would make the next OK fail at the first test,
    // even with corrected entries.
    Status = 0;
}

bool LMBRFileExt::eventFilter(QObject* watched, QEvent* event)
{
    for (size_t k = 0; k < 3; ++k) {
        if (watched == m_lists[k] && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            onEvent("cboExtension_KeyDown(" + std::to_string(k) + ")", [this, k] {
                if (m_lists[k]->currentRow() >= 0)
                    removeEntry(static_cast<int>(k), m_lists[k]->currentRow());
            });
            return true;
        }
        if (watched != m_edits[k] || event->type() != QEvent::KeyPress)
            continue;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter adds what was typed; with nothing typed it is OK, as everywhere.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_changed[k]) {
            onEvent("cboExtension_KeyPress(" + std::to_string(k) + ")",
                    [this, k] { addTypedExtension(static_cast<int>(k)); });
            // Passed on, the key could also press the dialog's default button.
            return true;
        }
    }
    return OptionDialog::eventFilter(watched, event);
}

void LmbbLMBRFileExtProcessDialog(std::string& code, std::string& form, std::string& project, QWidget* parent)
{
    ProcessDialog<LMBRFileExt>(
        "LmbbLMBRFileExtProcessDialog", parent,
        [&](LMBRFileExt& d) {
            d.fill({code, form, project});
        },
        [&](const LMBRFileExt& d) {
            // The order is that of Kind, the same as in the call of fill above.
            const std::array<std::string, 3> strings = d.packed();
            code = strings[0];
            form = strings[1];
            project = strings[2];
        });
}

} // namespace lumbra::ui
