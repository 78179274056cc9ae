// The main window's navigation controls as the reading driver sees them: the
// procedure list, the record label and the display's scroll bar. Setters block
// the controls' own change signals: the reading code navigates itself.
#pragma once

#include "documents/navigation_views.h"

class QComboBox;
class QLabel;
class QScrollBar;

namespace lumbra::ui {

class ComboProcList : public documents::ProcListView {
public:
    explicit ComboProcList(QComboBox* combo) : m_combo(combo) {}
    int count() const override;
    std::string text(int index) const override;
    void addItem(const std::string& text) override;
    void removeLast() override;
    void clear() override;
    int selected() const override;
    void select(int index) override;
    // Shows every item's bytes again in the code page of the settings.
    void redecode();

private:
    QComboBox* m_combo;
};

class LabelRecordView : public documents::RecordLabelView {
public:
    explicit LabelRecordView(QLabel* label) : m_label(label) {}
    void show(const std::string& text) override;

private:
    QLabel* m_label;
};

class DisplayScrollBar : public documents::ScrollBarView {
public:
    explicit DisplayScrollBar(QScrollBar* bar) : m_bar(bar) {}
    int16_t minimum() const override;
    int16_t maximum() const override;
    int16_t largeChange() const override;
    int16_t value() const override;
    void setMinimum(int16_t value) override;
    void setMaximum(int16_t value) override;
    void setLargeChange(int16_t value) override;
    // Moves the bar without its change signal.
    void setValue(int16_t value) override;

private:
    QScrollBar* m_bar;
};

} // namespace lumbra::ui
