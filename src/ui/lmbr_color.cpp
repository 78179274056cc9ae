/*
 * Lets the user pick a background and a text colour for each output element, separately for screen
 * and printer, from a grid of buttons. A click leads to LmbbLMBRColorMakeChoice, which writes the
 * chosen colour into the working table m_working, then repaints that medium's buttons and the
 * samples from it. Both media share one flat button array, so the index arithmetic in button() and
 * in the element loops must agree. Printer availability is read once, at construction, and decides
 * whether the print column is live.
 */
#include "ui/lmbr_color.h"

#include "platform/help_commands.h"
#include "support/logging.h"
#include "support/status.h"
#include "ui/choice_dialogs.h"
#include "ui/sample_panel.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumbra::ui {

using documents::Display;
using documents::Print;

namespace {

bool ColorInitialised = false; // LMBRColor is open

} // namespace

// Colours hold red in the low byte, then green, then blue. One byte above 160 is enough for black
// text: 0x0000FF, pure red, has 255 in its low byte and gets black, while 0xA0A0A0 has exactly 160
// in all three and gets white.
uint32_t LMBRColor::contrastingText(uint32_t face)
{
    const bool light = (face & 0xFF) > 160 || ((face >> 8) & 0xFF) > 160 || ((face >> 16) & 0xFF) > 160;
    return light ? documents::Black : documents::White;
}

// Builds the widgets only: the faces stay unpainted and the element labels empty until
// DisplayCurrentChoices and paintSamples fill them from m_working.
LMBRColor::LMBRColor(QWidget* parent) : ElementsDialog("LMBRColor", "Colors", platform::HelpContext::Colors, parent)
{
    m_printAvailable = documents::Settings().PrinterAvailable;
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    grid->addWidget(headingLabel("Element", this), 0, 0);
    auto* lblDisplayHeading = headingLabel("&Display", this);
    lblDisplayHeading->setObjectName("lblDisplayHeading");
    m_lblPrintHeading = headingLabel("&Print", this);
    m_lblPrintHeading->setObjectName("lblPrintHeading");
    grid->addWidget(lblDisplayHeading, 0, 1, Qt::AlignHCenter);
    grid->addWidget(m_lblPrintHeading, 0, 2, Qt::AlignHCenter);
    for (int index = 0; index < 12; ++index) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromStdString(indexedName("lblElement", index)));
        grid->addWidget(label, index + 1, 0);
        for (int medium = Display; medium <= Print; ++medium) {
            auto* face = new QPushButton(this);
            face->setObjectName(
                QString::fromStdString(indexedName(medium == Display ? "btnDisplay" : "btnPrint", index)));
            // Keeps Enter on a focused colour button from opening the chooser; in a Qt dialog an
            // auto-default button would take that key.
            face->setAutoDefault(false);
            face->setMinimumWidth(face->fontMetrics().horizontalAdvance("Not Available") + 24);
            face->installEventFilter(this);
            connect(face, &QPushButton::clicked, this, [this, medium, index] {
                onEvent(std::string(medium == Display ? "btnDisplay" : "btnPrint") + "_Click(" + std::to_string(index) +
                            ")",
                        [this, medium, index] { LmbbLMBRColorMakeChoice(medium, index); });
            });
            m_buttons[static_cast<size_t>((medium - 1) * 12 + index)] = face;
            grid->addWidget(face, index + 1, medium);
        }
    }
    // Alt+D and Alt+P on the headings move the focus to the first button of each column, so this
    // has to follow the loop that fills m_buttons.
    lblDisplayHeading->setBuddy(button(Display, 0));
    m_lblPrintHeading->setBuddy(button(Print, 0));
    // The screen shows no page headings: no colours for them.
    const int pageHeads = 2 * (documents::PageHeads - 1);
    // Hidden rather than left out, so every index keeps its place in m_buttons.
    button(Display, pageHeads)->setVisible(false);
    button(Display, pageHeads + 1)->setVisible(false);
    // Disabled print buttons keep this text: DisplayCurrentChoices skips the medium and
    // eventFilter passes over disabled faces.
    if (!m_printAvailable) {
        m_lblPrintHeading->setEnabled(false);
        for (int index = 0; index < 12; ++index) {
            button(Print, index)->setEnabled(false);
            button(Print, index)->setText("Not Available");
        }
    }

    auto* lblPrinter = new QLabel(QString::fromStdString(printerCaption()), this);
    lblPrinter->setObjectName("lblPrinter");
    auto* lblHowTo = new QLabel("Click Color to change", this);
    lblHowTo->setObjectName("lblHowTo");
    auto* lblSampleHeading = headingLabel("Sample:", this);
    lblSampleHeading->setObjectName("lblSampleHeading");
    m_samples = new SamplePanel(this);
    auto* samples = new QVBoxLayout;
    samples->addWidget(lblSampleHeading);
    samples->addWidget(m_samples);
    samples->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(grid);
    body->addSpacing(12);
    body->addLayout(samples);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lblPrinter);
    layout->addWidget(lblHowTo);
    layout->addLayout(body);
    layout->addLayout(makeButtonRow(true));

    // Tab order: down the Display column, then down the Print column.
    QWidget* previous = nullptr;
    for (QPushButton* face : m_buttons) {
        if (previous != nullptr)
            setTabOrder(previous, face);
        previous = face;
    }
    setTabOrder(previous, okButton());
}

// Display is 1 and Print is 2, so button(Print, 3) is m_buttons[12 + 3].
QPushButton* LMBRColor::button(int medium, int index) const
{
    return m_buttons[static_cast<size_t>((medium - 1) * 12 + index)];
}

void LMBRColor::paintButton(QPushButton* face, uint32_t color) const
{
    const uint32_t text = contrastingText(color);
    // Style sheets want red first, so the low byte is printed first: 0x0080FF becomes #ff8000.
    // Padding to two digits keeps a byte such as 5 from shortening the string.
    const auto css = [](uint32_t c) {
        return QString("#%1%2%3")
            .arg(c & 0xFF, 2, 16, QChar('0'))
            .arg((c >> 8) & 0xFF, 2, 16, QChar('0'))
            .arg((c >> 16) & 0xFF, 2, 16, QChar('0'));
    };
    face->setStyleSheet(QString("QPushButton { background-color: %1; color: %2; border: 1px solid gray; "
                                "padding: 2px 8px; } QPushButton:focus { border: 2px solid palette(highlight); }")
                            .arg(css(color), css(text)));
}

void LMBRColor::DisplayCurrentChoices(int medium)
{
    if (medium == Print && !m_printAvailable)
        return;
    // Element e owns buttons 2(e - 1) and 2(e - 1) + 1, so element 3 paints 4 and 5. With 12
    // buttons a medium, a seventh element would run past its own medium's buttons.
    for (int element = 1; element <= documents::ElementCount; ++element) {
        const documents::ElementAttributes& a = m_working[element].Attributes[medium];
        paintButton(button(medium, 2 * (element - 1)), a.BackColor);
        paintButton(button(medium, 2 * (element - 1) + 1), a.ForeColor);
    }
}

void LMBRColor::paintSamples()
{
    for (int element = 1; element <= documents::ElementCount; ++element) {
        const std::string name = m_working[element].Name;
        // The labels are found by the object names given in the constructor, so both places must
        // build the same names.
        findChild<QLabel*>(QString::fromStdString(indexedName("lblElement", 2 * (element - 1))))
            ->setText(QString::fromStdString(name + " Background"));
        findChild<QLabel*>(QString::fromStdString(indexedName("lblElement", 2 * (element - 1) + 1)))
            ->setText(QString::fromStdString(name + " Foreground"));
    }
    m_samples->paint(m_working);
}

void LMBRColor::LmbbLMBRColorMakeChoice(int medium, int buttonIndex)
{
    support::TraceScope trace(support::Log.LogTraceApp, "LmbbLMBRColorMakeChoice");
    // Undoes the pairing of buttons: index 5 gives 5 / 2 + 1 = element 3, and being odd it means
    // the text colour.
    const int element = buttonIndex / 2 + 1;
    const bool background = buttonIndex % 2 == 0;
    documents::ElementAttributes& a = m_working[element].Attributes[medium];
    const std::string caption = m_working[element].Name + " " + (background ? "Background " : "Foreground ") +
                                (medium == Display ? "Display Color" : "Print Color");
    setWindowTitle(QString::fromStdString(caption));
    // A reference into m_working, so the assignment below changes the working copy at once and the
    // repaints that follow show it.
    uint32_t& color = background ? a.BackColor : a.ForeColor;
    color = Choosers().chooseColor(color, caption, this);
    setWindowTitle("Colors");
    DisplayCurrentChoices(medium);
    m_samples->paint(m_working);
    enableRestore(true);
}

// Marks the focused colour button with a word and clears it when the focus leaves. The event still
// goes on to OptionDialog, whose answer decides whether it is consumed.
bool LMBRColor::eventFilter(QObject* watched, QEvent* event)
{
    auto* face = qobject_cast<QPushButton*>(watched);
    const bool colourButton = face != nullptr && std::find(m_buttons.begin(), m_buttons.end(), face) != m_buttons.end();
    if (colourButton && face->isEnabled()) {
        if (event->type() == QEvent::FocusIn)
            face->setText("Selected");
        else if (event->type() == QEvent::FocusOut)
            face->setText("");
    }
    return OptionDialog::eventFilter(watched, event);
}

void LmbbLMBRColorProcessDialog(documents::ElementTable& elements, QWidget* parent)
{
    ProcessElementsDialogOnce<LMBRColor>("LmbbLMBRColorProcessDialog", ColorInitialised,
                                         "LMBRColor: the colours of the output elements", elements, parent);
}

} // namespace lumbra::ui
