// Test doubles for the main window's navigation controls as the documents
// layer sees them: an in-memory procedure list, record label, scroll bar,
// window and File-menu list. scrollTo() behaves as the scroll bar's change:
// it hands the record to the `onScroll` function (the display, in tests).
#pragma once

#include "documents/file_set.h"
#include "documents/navigation_views.h"

#include <functional>
#include <string>
#include <vector>

namespace lumbra::testing {

// Indices run from 0 and -1 means no selection. Adding an item leaves the selection where it was.
class ProcListDouble : public documents::ProcListView {
public:
    int count() const override { return static_cast<int>(items.size()); }
    std::string text(int index) const override
    {
        // An index outside the list, -1 included, gives an empty string instead of reading past
        // the vector.
        return index >= 0 && index < count() ? items[static_cast<size_t>(index)] : std::string();
    }
    void addItem(const std::string& text) override { items.push_back(text); }
    void removeLast() override
    {
        if (!items.empty())
            items.pop_back();
        // Keeps the selection inside the shorter list: with three items and index 2 selected, it
        // moves to 1. When the last item goes, count() - 1 is -1, which is again no selection.
        if (current >= count())
            current = count() - 1;
    }
    void clear() override
    {
        items.clear();
        current = -1;
    }
    int selected() const override { return current; }
    // An index outside the list clears the selection rather than keeping the old one.
    void select(int index) override { current = index >= 0 && index < count() ? index : -1; }

    std::vector<std::string> items;
    int current = -1;
};

class RecordLabelDouble : public documents::RecordLabelView {
public:
    void show(const std::string& text) override { shown.push_back(text); }
    std::string last() const { return shown.empty() ? std::string() : shown.back(); }
    std::vector<std::string> shown;
};

// Plain storage: the setters neither clamp the value to the range nor report a change. A test that
// needs the change to reach the display goes through NavigationHostDouble::scrollTo.
class ScrollBarDouble : public documents::ScrollBarView {
public:
    int16_t minimum() const override { return min; }
    int16_t maximum() const override { return max; }
    int16_t largeChange() const override { return large; }
    int16_t value() const override { return val; }
    void setMinimum(int16_t v) override { min = v; }
    void setMaximum(int16_t v) override { max = v; }
    void setLargeChange(int16_t v) override { large = v; }
    void setValue(int16_t v) override { val = v; }
    int16_t min = 1, max = 1, large = 1, val = 1;
};

class NavigationHostDouble : public documents::NavigationHost {
public:
    void processEvents() override { ++eventRuns; }
    void disableControls() override { ++disables; }
    void enableControls() override { ++enables; }
    void setBusyPointer(bool busy) override { this->busy = busy; }
    void scrollTo(int16_t record) override
    {
        // Noted before the callback runs, so a scrollTo made from inside onScroll comes after this
        // one in the list.
        scrolledTo.push_back(record);
        // Calling an empty std::function throws, so a test may leave onScroll unset.
        if (onScroll)
            onScroll(record);
    }
    int eventRuns = 0, disables = 0, enables = 0;
    bool busy = false;
    std::vector<int16_t> scrolledTo;
    std::function<void(int16_t)> onScroll;
};

class FileMenuDouble : public documents::FileMenuView {
public:
    int itemCount() const override { return static_cast<int>(items.size()); }
    void setItem(int k, const std::string& text) override
    {
        // Items are numbered from 1. With two items, k = 3 appends, k = 1 replaces the first, and
        // k = 0 or k = 4 changes nothing.
        if (k == itemCount() + 1)
            items.push_back(text);
        else if (k >= 1 && k <= itemCount())
            items[static_cast<size_t>(k - 1)] = text;
    }
    void removeLastItem() override
    {
        if (!items.empty())
            items.pop_back();
    }
    void setSeparatorVisible(bool visible) override { separator = visible; }
    std::vector<std::string> items;
    bool separator = false;
};

} // namespace lumbra::testing
