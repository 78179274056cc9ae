// The navigation row and the display area of LMBR, their layout on resizing and
// the enabling rules. The controls are created empty and disabled here; the
// display code fills and drives them.
#include "ui/lmbr_window.h"

#include "ui/lmbr_navigation.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lumbra::ui {

namespace {
constexpr double MinimumWidthTwips = 3000.0;
constexpr double MinimumHeightTwips = 2000.0;
constexpr double ScrollBarGapTwips = 5.0; // between the horizontal line and the scroll bar

int toPixels(double twips, double twipsPerPixel)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}
} // namespace

NavigationControls LMBR::navigationControls() const
{
    return {m_cmdFilePrev, m_cmdFileNext, m_cmdProcPrev, m_cmdProcNext, m_cboProc, m_lblRecord, m_vsbDisplay};
}

// ---- Display controls: created here, in one place, for the display code. ----
void LMBR::createDisplayControls()
{
    m_central = new QWidget(this);
    m_central->setObjectName("LMBRClient");
    setCentralWidget(m_central);

    const auto label = [this](const char* name, const char* caption) {
        auto* made = new QLabel(caption, m_central);
        made->setObjectName(name);
        return made;
    };
    const auto button = [this](const char* name, const char* caption) {
        auto* made = new QPushButton(caption, m_central);
        made->setObjectName(name);
        made->setEnabled(false);
        made->setAutoDefault(false);
        made->setFocusPolicy(Qt::NoFocus);
        made->setFixedWidth(made->fontMetrics().horizontalAdvance("<<") + 10);
        return made;
    };
    m_lblFile = label("lblFile", "File");
    m_cmdFilePrev = button("cmdFilePrev", "<<");
    m_cmdFileNext = button("cmdFileNext", ">>");
    m_lblProc = label("lblProc", "Proc");
    m_cmdProcPrev = button("cmdProcPrev", "&<<");
    m_cmdProcNext = button("cmdProcNext", "&>>");
    m_lblProctionsSubs = label("lblProctionsSubs", "Procs");
    m_cboProc = new QComboBox(m_central);
    m_cboProc->setObjectName("cboProc");
    m_cboProc->setEnabled(false);
    m_cboProc->setMinimumContentsLength(24);
    // A narrow window takes its room from the procedure list first: the other controls keep their size.
    m_cboProc->setSizePolicy(QSizePolicy::Expanding, m_cboProc->sizePolicy().verticalPolicy());
    m_cboProc->setMinimumWidth(m_cboProc->fontMetrics().horizontalAdvance("MMM") + 24);
    m_lblRecord = label("lblRecord", "Record:");
    // Record numbers have at most five digits.
    m_lblRecord->setMinimumWidth(m_lblRecord->fontMetrics().horizontalAdvance("Record: 00000") + 4);

    m_linV = new QFrame(m_central);
    m_linV->setObjectName("linV");
    m_linV->setFrameShape(QFrame::VLine);
    m_LinH = new QFrame(m_central);
    m_LinH->setObjectName("LinH");
    m_LinH->setFrameShape(QFrame::HLine);

    // picDisplay is the surface the display draws on; picShow shows it in the
    // same rectangle and takes the scrolling keys.
    m_picDisplay = new QWidget(m_central);
    m_picDisplay->setObjectName("picDisplay");
    m_picDisplay->setEnabled(false);
    m_picShow = new DisplayPicture(m_central);
    m_picShow->setObjectName("picShow");
    m_picShow->setEnabled(false);
    m_picShow->setFocusPolicy(Qt::StrongFocus);
    m_picShow->installEventFilter(this);
    m_picShow->raise();
    m_vsbDisplay = new QScrollBar(Qt::Vertical, m_central);
    m_vsbDisplay->setObjectName("vsbDisplay");
    m_vsbDisplay->setEnabled(false);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(m_lblFile);
    row->addWidget(m_cmdFilePrev);
    row->addWidget(m_cmdFileNext);
    row->addWidget(m_linV);
    row->addWidget(m_lblProc);
    row->addWidget(m_cmdProcPrev);
    row->addWidget(m_cmdProcNext);
    row->addWidget(m_lblProctionsSubs);
    row->addWidget(m_cboProc, 1);
    row->addWidget(m_lblRecord);
    auto* column = new QVBoxLayout(m_central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    column->addStretch(1); // the rest is placed by layoutDisplayControls

    m_navigationRow = row;
    // At least as wide as the navigation row at its narrowest: the procedure list at its least, the captions gone.
    for (QLabel* caption : {m_lblFile, m_lblProc, m_lblProctionsSubs})
        caption->hide();
    const int narrowestRow = row->minimumSize().width();
    for (QLabel* caption : {m_lblFile, m_lblProc, m_lblProctionsSubs})
        caption->show();
    setMinimumSize(std::max(toPixels(MinimumWidthTwips, twipsPerPixelX()), narrowestRow),
                   toPixels(MinimumHeightTwips, twipsPerPixelY()));
}

void LMBR::layoutDisplayControls()
{
    if (m_central == nullptr || !m_cmdFilePrev->geometry().isValid())
        return;
    const int width = m_central->width();
    const int height = m_central->height();
    // A narrow row has let its procedure list shrink first; then the captions before the buttons go,
    // the list's own first, so that no control overlaps another and the record label stays whole.
    QLabel* const captions[] = {m_lblProctionsSubs, m_lblProc, m_lblFile};
    for (QLabel* caption : captions)
        caption->setVisible(true);
    for (QLabel* caption : captions) {
        if (m_navigationRow->minimumSize().width() <= width)
            break;
        caption->setVisible(false);
    }
    const int lineTop = m_lblRecord->geometry().bottom() + 5;
    m_LinH->setGeometry(0, lineTop, width, 2);
    const int top = lineTop + 2 + std::max(1, toPixels(ScrollBarGapTwips, twipsPerPixelY()));
    const int barWidth = m_vsbDisplay->sizeHint().width();
    const int areaHeight = std::max(0, height - top);
    m_vsbDisplay->setGeometry(width - barWidth, top, barWidth, areaHeight);
    const int areaWidth = std::max(0, width - barWidth - std::max(1, toPixels(1.0, twipsPerPixelX())));
    m_picDisplay->setGeometry(0, top, areaWidth, areaHeight);
    m_picShow->setGeometry(m_picDisplay->geometry());
}

void LMBR::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutDisplayControls();
}

void LMBR::EnableLMBRControls(const ControlFacts& facts)
{
    setEnabled(true);
    const bool fileShown = facts.currentFile > 0;
    bool procList = fileShown && facts.procedureCount > 0;
    if (facts.projectOpen)
        procList = procList && facts.currentFile > 1;
    m_cboProc->setEnabled(procList);
    m_cmdFileNext->setEnabled(fileShown && facts.currentFile != facts.fileCount);
    m_cmdFilePrev->setEnabled(facts.currentFile > 1);
    m_cmdProcNext->setEnabled(procList);
    m_cmdProcPrev->setEnabled(procList);
    action("mnuFile")->setEnabled(true);
    action("mnuOptions")->setEnabled(true);
    const auto set = [this](const char* name, bool rule) { action(name)->setEnabled(rule && commandAvailable(name)); };
    set("mnuFilClose", fileShown);
    set("mnuFilCloseAll", fileShown);
    const bool print = fileShown && facts.printerAvailable && commandAvailable("mnuFilPrint");
    set("mnuFilPrint", print);
    set("mnuFilPrintContents", print && (!facts.projectOpen || facts.currentFile > 1));
    set("mnuFilPrintContentsProject", print && facts.projectOpen);
    set("mnuWinProjectWindow", facts.projectOpen);
    m_picShow->setEnabled(fileShown && facts.scrollable);
    m_vsbDisplay->setEnabled(m_picShow->isEnabled());
}

void LMBR::DisableLMBRControls()
{
    setEnabled(false);
}

} // namespace lumbra::ui
