#include "ui/lmbr_dialect.h"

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

QString shown(const char* text)
{
    return QString::fromLatin1(text).replace("\r\n", "\n");
}

}  // namespace

LMBRDialect::LMBRDialect(QWidget* parent)
    : OptionDialog("LMBRDialect", "Dialect", platform::HelpContext::Dialect, parent)
{
    const auto frame = [this](const char* name, const char* caption, QRadioButton*& first, const char* firstName,
                              const char* firstCaption, QRadioButton*& second, const char* secondName,
                              const char* secondCaption) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(name);
        first = new QRadioButton(firstCaption, box);
        first->setObjectName(firstName);
        second = new QRadioButton(secondCaption, box);
        second->setObjectName(secondName);
        auto* group = new QButtonGroup(box);
        group->addButton(first);
        group->addButton(second);
        auto* inner = new QVBoxLayout(box);
        inner->addWidget(first);
        inner->addWidget(second);
        return box;
    };
    auto* frmDefault = frame("frmDefault", "Default Dialect", m_btnDefaultVB3, "btnDefaultVB3", "VB 3.0",
                             m_btnDefaultVB4, "btnDefaultVB4", "VB 4.0");
    auto* frmDetect = frame("frmDetect", "Detection Method", m_btnDetectAuto, "btnDetectAuto", "Auto Detect",
                            m_btnDetectManual, "btnDetectManual", "Manual");
    m_lblNotice = new QLabel(this);
    m_lblNotice->setObjectName("lblNotice");
    m_lblNotice->setWordWrap(true);
    m_lblNotice->setTextFormat(Qt::PlainText);
    m_lblNotice->setMinimumWidth(m_lblNotice->fontMetrics().horizontalAdvance(ManualNotice) * 2 / 3);
    // Tall enough for the longer notice, so the dialog keeps its size when the choice changes.
    m_lblNotice->setMinimumHeight(m_lblNotice->fontMetrics().lineSpacing() * 7);
    m_lblNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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

void LMBRDialect::fill(const documents::DialectOptions& options)
{
    (options.AutoDetect ? m_btnDetectAuto : m_btnDetectManual)->setChecked(true);
    if (options.DefaultDialect == "3")
        m_btnDefaultVB3->setChecked(true);
    else if (options.DefaultDialect == "4")
        m_btnDefaultVB4->setChecked(true);
}

void LMBRDialect::store(documents::DialectOptions& options) const
{
    options.AutoDetect = m_btnDetectAuto->isChecked();
    options.DefaultDialect = std::string(1, m_btnDefaultVB3->isChecked() ? '3' : '4');
}

void LmbbLMBRDialectProcessDialog(documents::DialectOptions& options, QWidget* parent)
{
    ProcessDialog<LMBRDialect>(
        "LmbbLMBRDialectProcessDialog", parent, [&](LMBRDialect& d) { d.fill(options); },
        [&](const LMBRDialect& d) { d.store(options); });
}

}  // namespace lumbra::ui
