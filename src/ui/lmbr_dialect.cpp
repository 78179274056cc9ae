/*
 * Runs a dialog with two radio groups, one for the default dialect and one for automatic or manual
 * detection. LmbbLMBRDialectProcessDialog carries the options in through fill and out through
 * store. The dialect buttons are made, checked and read by their position in engine::Dialects(),
 * so that list must keep its order and length while the dialog lives.
 */
#include "ui/lmbr_dialect.h"

#include "engine/dialect.h"
#include "platform/help_commands.h"
#include "support/logging.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumbra::ui {

namespace {

// Turns CR LF pairs into the single LF a label breaks lines on; the bytes are read as Latin-1.
QString shown(const char* text)
{
    return QString::fromLatin1(text).replace("\r\n", "\n");
}

} // namespace

LMBRDialect::LMBRDialect(QWidget* parent)
    : OptionDialog("LMBRDialect", "Dialect", platform::HelpContext::Dialect, parent)
{
    // Each box gets its own button group, so a choice in one leaves the other alone. The buttons
    // come back in the order given, which the positions used below rely on.
    const auto frame = [this](const char* name, const char* caption,
                              const std::vector<std::pair<std::string, std::string>>& buttons) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(name);
        auto* group = new QButtonGroup(box);
        auto* inner = new QVBoxLayout(box);
        std::vector<QRadioButton*> made;
        for (const auto& [objectName, buttonCaption] : buttons) {
            auto* button = new QRadioButton(QString::fromStdString(buttonCaption), box);
            button->setObjectName(QString::fromStdString(objectName));
            group->addButton(button);
            inner->addWidget(button);
            made.push_back(button);
        }
        return std::make_pair(box, made);
    };
    std::vector<std::pair<std::string, std::string>> dialects;
    for (const engine::Dialect& dialect : engine::Dialects())
        dialects.emplace_back("btnDefaultVB" + std::string(dialect.Code), std::string(dialect.Name));
    auto [frmDefault, defaults] = frame("frmDefault", "Default Dialect", dialects);
    m_btnDefault = defaults;
    auto [frmDetect, detect] =
        frame("frmDetect", "Detection Method", {{"btnDetectAuto", "Auto Detect"}, {"btnDetectManual", "Manual"}});
    m_btnDetectAuto = detect[0];
    m_btnDetectManual = detect[1];
    m_lblNotice = new QLabel(this);
    m_lblNotice->setObjectName("lblNotice");
    m_lblNotice->setWordWrap(true);
    m_lblNotice->setTextFormat(Qt::PlainText);
    // Two thirds of the notice's length on one line, so word wrap has to break it.
    m_lblNotice->setMinimumWidth(m_lblNotice->fontMetrics().horizontalAdvance(ManualNotice) * 2 / 3);
    // Tall enough for the longer notice, so the dialog keeps its size when the choice changes.
    m_lblNotice->setMinimumHeight(m_lblNotice->fontMetrics().lineSpacing() * 7);
    m_lblNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The toggled signal also fires when code checks a button, so fill sets the notice without a
    // click. It fires for the button going off too, hence the test of on.
    connect(m_btnDetectAuto, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onEvent("btnDetectAuto_Click", [this] { m_lblNotice->setText(shown(AutoDetectNotice)); });
    });
    connect(m_btnDetectManual, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onEvent("btnDetectManual_Click", [this] { m_lblNotice->setText(shown(ManualNotice)); });
    });

    auto* frames = new QHBoxLayout;
    frames->addWidget(frmDefault);
    frames->addWidget(frmDetect);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(frames);
    layout->addWidget(m_lblNotice);
    layout->addLayout(makeButtonRow());
}

// A DefaultDialect that matches no code in the list checks no default button; store then falls
// back to the last dialect.
void LMBRDialect::fill(const documents::DialectOptions& options)
{
    (options.AutoDetect ? m_btnDetectAuto : m_btnDetectManual)->setChecked(true);
    const std::span<const engine::Dialect> dialects = engine::Dialects();
    for (size_t i = 0; i < dialects.size(); ++i) {
        if (dialects[i].Code == options.DefaultDialect)
            m_btnDefault[i]->setChecked(true);
    }
}

void LMBRDialect::store(documents::DialectOptions& options) const
{
    options.AutoDetect = m_btnDetectAuto->isChecked();
    const std::span<const engine::Dialect> dialects = engine::Dialects();
    // Stands when no default button is checked. With three dialects and none checked, the third is
    // stored; with the second checked, the loop replaces it by dialects[1].Code. Calling back()
    // needs a list that is not empty.
    options.DefaultDialect = std::string(dialects.back().Code);
    for (size_t i = 0; i < dialects.size(); ++i) {
        if (m_btnDefault[i]->isChecked())
            options.DefaultDialect = std::string(dialects[i].Code);
    }
}

void LmbbLMBRDialectProcessDialog(documents::DialectOptions& options, QWidget* parent)
{
    ProcessDialog<LMBRDialect>(
        "LmbbLMBRDialectProcessDialog", parent, [&](LMBRDialect& d) { d.fill(options); },
        [&](const LMBRDialect& d) { d.store(options); });
}

} // namespace lumbra::ui
