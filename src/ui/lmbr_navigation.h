// The behaviour of LMBR's display area: the picture that shows each finished
// screenful, scrolling by scroll bar, keys and mouse wheel, redrawing on
// resizing, the File menu's open-file list and commands, files dropped on the
// window, minimising the program's other windows with the main window, and
// keeping a print-status window in front when the main window is activated.
#pragma once

#include "documents/file_set.h"

#include <QImage>
#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QScrollBar;

namespace lumbra::documents {
class AppHost;
}
namespace lumbra::platform::qt {
class DisplaySurface;
class QtFileDialogService;
} // namespace lumbra::platform::qt

namespace lumbra::ui {

class LMBR;

inline constexpr int WheelRecordsPerNotch = 3;

// picShow: shows the last finished screenful and passes keys and wheel turns on.
class DisplayPicture : public QWidget {
public:
    explicit DisplayPicture(QWidget* parent) : QWidget(parent) {}
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> onKey; // true: handled
    std::function<void(int notches)> onWheel;                            // positive: towards the end

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage m_image;
    int m_wheelRemainder = 0; // eighths of a degree not yet a whole notch
};

class LMBRDisplay : public QObject, public documents::FileMenuView {
public:
    LMBRDisplay(LMBR& window, documents::AppHost& host, platform::qt::DisplaySurface& picture);
    ~LMBRDisplay() override;
    LMBRDisplay(const LMBRDisplay&) = delete;
    LMBRDisplay& operator=(const LMBRDisplay&) = delete;

    // The file driver's steps that touch the display.
    void showFrom(int16_t record);
    void showProjectFile();
    void clear();

    // The keys of the display area (also reached by tests).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void handleWheel(int notches);

    // FileMenuView.
    int itemCount() const override;
    void setItem(int k, const std::string& text) override;
    void removeLastItem() override;
    void setSeparatorVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectCommands();
    void vsbDisplay_Change();
    void setScrollValue(int value);
    void showPicture();
    void resizePicture();
    void minimiseOthers(bool minimised);
    bool dropFiles(QEvent* event);

    LMBR& m_window;
    documents::AppHost& m_host;
    platform::qt::DisplaySurface& m_picture;
    DisplayPicture* m_picShow = nullptr;
    QWidget* m_picDisplay = nullptr;
    QScrollBar* m_vsbDisplay = nullptr;
    std::unique_ptr<platform::qt::QtFileDialogService> m_fileDialog;
    bool m_scrollChangeActive = false;
    bool m_wasMinimised = false;
    bool m_installedFileDialog = false;
    std::vector<QAction*> m_fileItems;        // File-menu items 1 and up
    std::vector<std::string> m_fileItemTexts; // their texts as the file set wrote them
};

} // namespace lumbra::ui
