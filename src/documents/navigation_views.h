// What the documents layer needs of the main window's navigation controls: the
// procedure list (cboProc), a record label, the display's scroll bar and the
// window itself. Plain C++ so that reading and navigation are tested without
// Qt; the main window implements them over its controls, tests with doubles.
// None of the setters raises a change event: the documents code calls the
// navigation it wants itself.
#pragma once

#include <cstdint>
#include <string>

namespace lumbra::documents {

// A drop-down list of names; items from 0.
class ProcListView {
public:
    virtual ~ProcListView() = default;
    virtual int count() const = 0;
    virtual std::string text(int index) const = 0;
    virtual void addItem(const std::string& text) = 0;
    virtual void removeLast() = 0;
    virtual void clear() = 0;
    virtual int selected() const = 0; // -1 when nothing is selected
    virtual void select(int index) = 0;
};

// A label that shows a progress or position text at once (repainted).
class RecordLabelView {
public:
    virtual ~RecordLabelView() = default;
    virtual void show(const std::string& text) = 0;
};

// The display's vertical scroll bar: its value is the first record shown.
class ScrollBarView {
public:
    virtual ~ScrollBarView() = default;
    virtual int16_t minimum() const = 0;
    virtual int16_t maximum() const = 0;
    virtual int16_t largeChange() const = 0;
    virtual int16_t value() const = 0;
    virtual void setMinimum(int16_t value) = 0;
    virtual void setMaximum(int16_t value) = 0;
    virtual void setLargeChange(int16_t value) = 0;
    virtual void setValue(int16_t value) = 0;
};

// The main window as a whole.
class NavigationHost {
public:
    virtual ~NavigationHost() = default;
    virtual void processEvents() = 0;   // let pending user-interface events run
    virtual void disableControls() = 0; // DisableLMBRControls
    virtual void enableControls() = 0;  // EnableLMBRControls
    virtual void setBusyPointer(bool busy) = 0;
    // Moves the scroll bar to the record as the user would: the display is redrawn from it.
    virtual void scrollTo(int16_t record) = 0;
};

} // namespace lumbra::documents
