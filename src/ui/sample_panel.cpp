/*
 * Pairs each label of a two-way grid, elements down and media across, with an off-screen surface
 * at the same index. The constructor creates both; paint then passes the surfaces to the painter
 * and copies the finished images into the labels, where sample reads them back.
 */
#include "ui/sample_panel.h"

#include "output/font_validation.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace lumbra::ui {

namespace {

constexpr QSize SampleSize(190, 26); // logical pixels

// Maps a pair counted from 1 to an index from 0: with an ElementCount of 6, medium 2 and element 3
// give 6 + 3 - 1 = 8.
size_t boxIndex(int medium, int element)
{
    return static_cast<size_t>((medium - 1) * documents::ElementCount + element - 1);
}

} // namespace

SamplePanel::SamplePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName("picSample");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    const qreal dpi = screen() != nullptr ? screen()->logicalDotsPerInch() : 96.0;
    const qreal ratio = screen() != nullptr ? screen()->devicePixelRatio() : 1.0;
    for (int medium = documents::Display; medium <= documents::Print; ++medium) {
        for (int element = 1; element <= documents::ElementCount; ++element) {
            const size_t i = boxIndex(medium, element);
            m_surfaces[i] = std::make_unique<platform::qt::DisplaySurface>(SampleSize, ratio, dpi);
            m_boxes[i] = new QLabel(this);
            m_boxes[i]->setObjectName(QString("picSample_%1").arg(i));
            m_boxes[i]->setFixedSize(SampleSize);
            m_boxes[i]->setFrameShape(QFrame::Box);
            grid->addWidget(m_boxes[i], element - 1, medium - 1);
        }
    }
    // The screen shows no page headings.
    m_boxes[boxIndex(documents::Display, documents::PageHeads)]->setVisible(false);
}

SamplePanel::~SamplePanel() = default;

void SamplePanel::paint(const documents::ElementTable& elements)
{
    output::SampleBoxes boxes{};
    // isVisibleTo ignores whether the dialog itself is on screen yet, so samples can be painted
    // before it is shown. A null entry makes the second loop skip the box.
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = m_boxes[i]->isVisibleTo(this) ? m_surfaces[i].get() : nullptr;
    output::LmbbDisplayLMBRColorLMBRFontSample(elements, boxes);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i] != nullptr)
            m_boxes[i]->setPixmap(QPixmap::fromImage(m_surfaces[i]->finishedImage()));
    }
}

QImage SamplePanel::sample(int medium, int element) const
{
    // A box that paint has not filled, such as the hidden one, gives a null image.
    const QLabel* box = m_boxes[boxIndex(medium, element)];
    return box->pixmap().toImage();
}

} // namespace lumbra::ui
