/*
 * Adapters through which the reading code drives a combo box, a label and a scroll bar as plain
 * views. The combo box keeps a procedure name twice, as decoded text to show and as source bytes
 * in the item data, so redecode can rebuild the text after a change of code page. The widgets are
 * borrowed: they are not deleted here and must outlive their adapters.
 */
#include "ui/lmbr_views.h"

#include "platform/qt/source_text.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

namespace lumbra::ui {

int ComboProcList::count() const
{
    return m_combo->count();
}

// Names are source bytes: shown decoded in the listing's code page,
// and kept as bytes so that the list gives back what it was given.
std::string ComboProcList::text(int index) const
{
    const QVariant bytes = m_combo->itemData(index);
    if (bytes.isValid())
        return bytes.toByteArray().toStdString();
    return m_combo->itemText(index).toStdString();
}

void ComboProcList::addItem(const std::string& text)
{
    // Needed even for adding: the first item put into an empty combo box becomes current, which
    // would signal a change.
    const QSignalBlocker blocker(m_combo);
    m_combo->addItem(platform::qt::DecodeSource(text), QByteArray::fromStdString(text));
}

void ComboProcList::redecode()
{
    const QSignalBlocker blocker(m_combo);
    for (int i = 0; i < m_combo->count(); ++i) {
        const QVariant bytes = m_combo->itemData(i);
        // An item without stored bytes has nothing to decode from and keeps its text.
        if (bytes.isValid())
            m_combo->setItemText(i, platform::qt::DecodeSource(bytes.toByteArray().toStdString()));
    }
}

void ComboProcList::removeLast()
{
    const QSignalBlocker blocker(m_combo);
    // Removing from an empty list does nothing.
    if (m_combo->count() > 0)
        m_combo->removeItem(m_combo->count() - 1);
}

void ComboProcList::clear()
{
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
}

int ComboProcList::selected() const
{
    // This is -1 when no item is current.
    return m_combo->currentIndex();
}

void ComboProcList::select(int index)
{
    const QSignalBlocker blocker(m_combo);
    m_combo->setCurrentIndex(index);
}

void LabelRecordView::show(const std::string& text)
{
    m_label->setText(QString::fromStdString(text));
    // Paints at once instead of waiting for the event loop, so the text appears even while the
    // caller keeps that loop busy.
    m_label->repaint();
}

int16_t DisplayScrollBar::minimum() const
{
    return static_cast<int16_t>(m_bar->minimum());
}

int16_t DisplayScrollBar::maximum() const
{
    return static_cast<int16_t>(m_bar->maximum());
}

int16_t DisplayScrollBar::largeChange() const
{
    return static_cast<int16_t>(m_bar->pageStep());
}

int16_t DisplayScrollBar::value() const
{
    return static_cast<int16_t>(m_bar->value());
}

void DisplayScrollBar::setMinimum(int16_t value)
{
    const QSignalBlocker blocker(m_bar);
    // Qt keeps the range valid: a minimum above the maximum raises the maximum too, and the value
    // is pulled into the range, here without a signal.
    m_bar->setMinimum(value);
}

void DisplayScrollBar::setMaximum(int16_t value)
{
    const QSignalBlocker blocker(m_bar);
    m_bar->setMaximum(value);
}

void DisplayScrollBar::setLargeChange(int16_t value)
{
    const QSignalBlocker blocker(m_bar);
    m_bar->setPageStep(value);
}

void DisplayScrollBar::setValue(int16_t value)
{
    const QSignalBlocker blocker(m_bar);
    // Qt clamps to the range, so with 1 to 50 a value of 80 becomes 50; set the range first.
    m_bar->setValue(value);
}

} // namespace lumbra::ui
