// The samples of the fonts and colours dialogs: one box per element and
// medium, each an off-screen picture drawn by the samples painter and shown as
// an image. The screen's Page Heads box is hidden: the screen shows no headings.
#pragma once

#include "documents/settings_records.h"
#include "platform/qt/display_surface.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;

namespace lumbra::ui {

class SamplePanel : public QWidget {
    Q_OBJECT
public:
    explicit SamplePanel(QWidget* parent = nullptr);
    ~SamplePanel() override;

    // Draws every sample in the working copy's attributes and shows them.
    void paint(const documents::ElementTable& elements);
    // The image of one box: medium and element as numbered in the settings.
    QImage sample(int medium, int element) const;

private:
    std::array<std::unique_ptr<platform::qt::DisplaySurface>, 12> m_surfaces;
    std::array<QLabel*, 12> m_boxes{};
};

} // namespace lumbra::ui
