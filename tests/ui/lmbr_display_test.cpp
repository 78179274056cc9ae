// The main window's display area offscreen: files chosen in the Open dialog
// are shown, scrolled by keys and wheel, navigated by procedure, and the
// controls follow the enabling rules.
#include "corpus_files.h"
#include "documents/startup_fixture.h"
#include "doubles/file_dialog_double.h"
#include "doubles/qt_application.h"

#include "documents/error_report.h"
#include "documents/reading_driver.h"
#include "documents/startup.h"
#include "output/display.h"
#include "output/elements.h"
#include "output/output_state.h"
#include "ui/lmbr_app.h"
#include "ui/lmbr_navigation.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <set>

using namespace lumbra;

namespace {

// Thrown by the hook that SetUp installs as the ending of an error report, so that control leaves
// the reporting code by an exception.
struct ReportEnded {};

// Tests queue file names in the dialog double, call getFilesToProcess() and then send keys, clicks
// or window events. They compare the widgets with the shared reading state, where TopRecord and
// BottomRecord bound the records on screen.
class LmbrDisplayTest : public lumbra::testing::StartupTest {
protected:
    // Runs once before the first fixture object is built, so Qt's application object exists when
    // the app member is constructed.
    static void SetUpTestSuite() { lumbra::testing::ensureQtApplication(); }
    void SetUp() override
    {
        StartupTest::SetUp();
        // Installed before InitApp(), so that an error reported during startup already ends in the
        // exception.
        documents::SetErrorReportEnding([] { throw ReportEnded{}; });
        documents::InitApp(app);
        app.showMainWindow();
        // A fixed size, because the number of records on a screen and the page step depend on the
        // window's height. The events are processed so that the resize has taken effect before a
        // test reads either.
        window()->resize(900, 700);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The hook is shared state that would outlast this test, so it is taken out before the
        // base class cleans up.
        documents::SetErrorReportEnding(nullptr);
        StartupTest::TearDown();
    }

    ui::LMBR* window() const { return app.window(); }
    // Uses EXPECT because gtest's fatal assertions cannot stand in a function that returns a
    // value. An unknown name is reported with its text and the result is null.
    template <typename T> T* control(const char* name) const
    {
        T* found = window()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QWidget* picShow() const { return control<QWidget>("picShow"); }
    QScrollBar* bar() const { return control<QScrollBar>("vsbDisplay"); }
    QComboBox* procs() const { return control<QComboBox>("cboProc"); }
    bool enabled(const char* action) const { return window()->action(action)->isEnabled(); }
    // The event is sent straight to the display area, whatever has the focus, and is handled
    // before sendEvent() returns, so the outcome can be checked on the next line.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(picShow(), &event);
    }
    static std::string example(const char* name) { return std::string(LUMBRA_SOURCE_DIR) + "/examples/" + name; }

    // A module of `count` procedures, each of `lines` statements.
    std::string writeModule(const std::string& name, int count, int lines) const
    {
        // The layout fixes the record numbers the tests expect. Option Explicit is record 1 and a
        // procedure takes lines + 2 records, so procedure p starts at 2 + (p - 1) * (lines + 2).
        // With 30 statements each, Proc1 starts at 2 and Proc2 at 34.
        std::string text = "Option Explicit\r\n";
        for (int p = 1; p <= count; ++p) {
            text += "Sub Proc" + std::to_string(p) + " ()\r\n";
            for (int l = 0; l < lines; ++l)
                text += "x = " + std::to_string(l) + "\r\n";
            text += "End Sub\r\n";
        }
        return writeSource(name, text);
    }

    // Declared before app, so the double is constructed first and destroyed last and is there for
    // the application's whole life.
    lumbra::testing::FileDialogDouble dialog;
    ui::LumbraApp app;
};

// The distinct colours of an image: a drawn listing has text in more than one colour.
std::set<QRgb> colours(const QImage& image)
{
    // Looks at every second pixel of every second row, about a quarter of the image. Skipped
    // pixels can only lower the count, so the tests ask for a minimum.
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return seen;
}

} // namespace

TEST_F(LmbrDisplayTest, WithNoFileOpenTheFileCommandsAndTheDisplayControlsAreDisabled)
{
    // Called directly, since no file has been opened that would bring the controls up to date.
    app.enableControls();
    for (const char* name : {"mnuFilClose", "mnuFilCloseAll", "mnuFilPrint", "mnuFilPrintContents",
                             "mnuFilPrintContentsProject", "mnuWinProjectWindow"})
        EXPECT_FALSE(enabled(name)) << name;
    // The counterpart to the loop: opening a file must stay possible when nothing is open.
    EXPECT_TRUE(enabled("mnuFilOpen"));
    EXPECT_FALSE(procs()->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdProcNext")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdProcPrev")->isEnabled());
    EXPECT_FALSE(bar()->isEnabled());
    EXPECT_FALSE(picShow()->isEnabled());
}

TEST_F(LmbrDisplayTest, AFileChosenInTheOpenDialogIsShownIndentedAndColoured)
{
    // The answer has to be queued before getFilesToProcess() asks for it.
    dialog.choose({example("LEDGER.BAS")});
    app.getFilesToProcess();
    // Fatal on failure, because the next line reads the first request.
    ASSERT_EQ(dialog.requests.size(), 1U);
    EXPECT_EQ(dialog.requests[0].title, "File(s) to Process");
    EXPECT_EQ(window()->windowTitle().toStdString(), "Lumbra for Visual Basic - LEDGER.BAS");
    EXPECT_EQ(control<QLabel>("lblRecord")->text().toStdString(), "Record: 1");
    ASSERT_GE(procs()->count(), 2);
    EXPECT_EQ(procs()->itemText(0).toStdString(), "<Declarations>");
    EXPECT_EQ(procs()->currentIndex(), 0);
    EXPECT_TRUE(enabled("mnuFilClose"));
    EXPECT_TRUE(enabled("mnuFilCloseAll"));

    // The control is looked up as a plain widget; the cast is needed to reach the drawn image.
    const auto* picture = dynamic_cast<ui::DisplayPicture*>(picShow());
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(colours(picture->image()).size(), 3U) << "background, identifiers and keywords at least";
    // RecordCount is the last record read so far, not the length of the file: reading goes only as
    // far as the display needs.
    EXPECT_FALSE(documents::IsEndRecord(documents::App().Store.RecordCount))
        << "the first screen does not read the whole file";
    EXPECT_EQ(window()->findChild<QAction*>("mnuFilName1")->text().toStdString(), "1. " + example("LEDGER.BAS"));
    EXPECT_TRUE(window()->action("mnuFilName")->isVisible());
}

TEST_F(LmbrDisplayTest, KeysScrollTheDisplayAndEndShowsTheLastScreen)
{
    // Twenty procedures of 22 records and the first line make 441 records, far more than the
    // window can show at once.
    dialog.choose({writeModule("BIG.BAS", 20, 20)});
    app.getFilesToProcess();
    ASSERT_TRUE(bar()->isEnabled());
    // A reference to the live state, so each check below sees the values after the latest key.
    const documents::ReadingShared& reading = documents::Reading();
    press(Qt::Key_Down);
    EXPECT_EQ(reading.TopRecord, 2);
    EXPECT_EQ(bar()->value(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(reading.TopRecord, 1);
    press(Qt::Key_Up);
    EXPECT_EQ(reading.TopRecord, 1) << "nothing above the minimum";
    press(Qt::Key_PageDown);
    // The page step comes from the scroll bar instead of a fixed number, because it depends on the
    // font and the window height.
    const int page = bar()->pageStep();
    EXPECT_GT(page, 2);
    EXPECT_EQ(reading.TopRecord, 1 + page);

    press(Qt::Key_End);
    // Read only after End, which extends RecordCount to the end of the file; an earlier value
    // would be just the part read by then.
    const int16_t last = documents::App().Store.RecordCount;
    EXPECT_TRUE(documents::IsEndRecord(last)) << "End reads the file to its end";
    EXPECT_EQ(bar()->value(), reading.TopRecord) << "the scroll box stands on the first record shown";
    EXPECT_EQ(bar()->maximum(), reading.TopRecord);
    EXPECT_EQ(reading.BottomRecord, last);
    // A large step before the end; one record later when the screen's own last record was cut by the
    // bottom edge, so that the file's last record is shown whole.
    const float lineHeight = output::Output().MaxFontHeight[documents::Display];
    // The remainder is zero when a whole number of lines fits the height. At 600 units, lines of
    // 15 fit exactly, while lines of 16 leave 8 over and cut the bottom one. With last = 441 and
    // page = 30, the top record would be 409 in the first case and 410 in the second.
    const float height = output::MediumSurface(documents::Display).scaleHeight();
    const bool wholeLines = std::fmod(height, lineHeight) == 0;
    EXPECT_EQ(reading.TopRecord, last - 1 - (page + 1) + (wholeLines ? 0 : 1))
        << "the last screenful starts a large step before the end";
    press(Qt::Key_Down);
    EXPECT_EQ(bar()->value(), bar()->maximum()) << "no further than the maximum";
    press(Qt::Key_Home);
    EXPECT_EQ(reading.TopRecord, 1);
    EXPECT_EQ(control<QLabel>("lblRecord")->text().toStdString(), "Record: 1");
}

TEST_F(LmbrDisplayTest, TheWheelScrollsThreeRecordsANotch)
{
    dialog.choose({writeModule("WHEEL.BAS", 10, 20)});
    app.getFilesToProcess();
    auto* picture = dynamic_cast<ui::DisplayPicture*>(picShow());
    ASSERT_NE(picture, nullptr);
    // The test calls this callback itself in place of a wheel event, so it must have been set.
    ASSERT_TRUE(picture->onWheel);
    // A positive argument moves down. Two notches of three records take the top from 1 to 7, one
    // back gives 4, and five back would reach -11 but stop at record 1.
    picture->onWheel(2);
    EXPECT_EQ(documents::Reading().TopRecord, 7);
    picture->onWheel(-1);
    EXPECT_EQ(documents::Reading().TopRecord, 4);
    picture->onWheel(-5);
    EXPECT_EQ(documents::Reading().TopRecord, 1);
}

TEST_F(LmbrDisplayTest, ControlPageDownMovesByProcedureAsTheButtonDoes)
{
    dialog.choose({writeModule("PROCS.BAS", 6, 30)});
    app.getFilesToProcess();
    // The display stands on the declarations in record 1, so the next procedure is Proc1, at
    // record 2.
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(procs()->currentText().toStdString(), "Proc1");
    EXPECT_EQ(documents::Reading().TopRecord, 2);
    control<QPushButton>("cmdProcNext")->click();
    EXPECT_EQ(procs()->currentText().toStdString(), "Proc2");
    // Proc1 fills 32 records from record 2 on, so Proc2 starts at 34.
    EXPECT_EQ(documents::Reading().TopRecord, 34);
    // Moves the top to record 35, inside Proc2. Going back from there must reach Proc1 and not
    // stop at the start of Proc2.
    press(Qt::Key_Down);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(procs()->currentText().toStdString(), "Proc1") << "from inside a procedure: the one before it";
    EXPECT_EQ(documents::Reading().TopRecord, 2);
}

TEST_F(LmbrDisplayTest, ChoosingAProcedureInTheListShowsIt)
{
    dialog.choose({writeModule("LIST.BAS", 8, 10)});
    app.getFilesToProcess();
    // While the file has not been read to its end, the list closes with a " ..." entry that stands
    // for the procedures still to come.
    const int more = procs()->count() - 1;
    ASSERT_EQ(procs()->itemText(more).toStdString(), " ...");
    // Setting the index in code does not make Qt emit activated(), which is kept for the user's
    // choice, so the signal is emitted by hand.
    procs()->setCurrentIndex(more);
    emit procs()->activated(more);
    const std::string chosen = procs()->currentText().toStdString();
    EXPECT_NE(chosen, " ...");
    int16_t which = 0;
    // Fills in the index of the procedure that holds the top record; its name must be the one the
    // list now shows.
    documents::LmbbFindRecordsProc(documents::Reading().TopRecord, which);
    EXPECT_EQ(documents::Reading().vLmbProc[static_cast<size_t>(which)].Name, chosen);
}

// The source text below is split after \xDF because a hex escape takes in every hex digit that
// follows, and the "e" of the name would be one of them.
TEST_F(LmbrDisplayTest, ProcedureNamesAreListedInTheCodePageOfTheSource)
{
    // Windows-1252 bytes, as VB wrote them: "Größe" and "Café".
    dialog.choose({writeSource("NAMES.BAS", "Sub Gr\xF6\xDF"
                                            "e ()\r\nEnd Sub\r\nSub Caf\xE9 ()\r\nEnd Sub\r\n")});
    app.getFilesToProcess();
    ASSERT_GE(procs()->count(), 1);
    // The source begins with a Sub, so the first entry is a procedure and not "<Declarations>".
    EXPECT_EQ(procs()->itemText(0), QString::fromUtf8("Gr\u00F6\u00DFe"));
    emit window()->findChild<QPushButton*>("cmdProcNext")->clicked();
    EXPECT_EQ(procs()->currentText(), QString::fromUtf8("Caf\u00E9"));
}

TEST_F(LmbrDisplayTest, ResizingRedrawsAtTheNewSize)
{
    dialog.choose({writeModule("SIZE.BAS", 10, 20)});
    app.getFilesToProcess();
    const auto* picture = dynamic_cast<ui::DisplayPicture*>(picShow());
    // Copied by value, because the picture's image is replaced when the window is resized.
    const QSize before = picture->image().size();
    window()->resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_NE(picture->image().size(), before);
    // The image is held in device pixels: at a ratio of 2, a widget of 400 by 300 needs an image
    // of 800 by 600.
    EXPECT_EQ(picture->image().size(), picShow()->size() * picShow()->devicePixelRatioF());
}

TEST_F(LmbrDisplayTest, CloseAllEmptiesTheWindow)
{
    dialog.choose({example("LEDGER.BAS"), example("INVOICE.BAS")});
    app.getFilesToProcess();
    // Files are numbered from 1, so an upper bound of 2 means two open files and 0 means none.
    ASSERT_EQ(documents::FileSet().UBound(), 2);
    // The menu lists the newest file first, so its first item belongs to the file chosen second.
    EXPECT_EQ(window()->findChild<QAction*>("mnuFilName1")->text().toStdString(), "1. " + example("INVOICE.BAS"));
    window()->action("mnuFilCloseAll")->trigger();
    EXPECT_EQ(documents::FileSet().UBound(), 0);
    EXPECT_EQ(window()->windowTitle().toStdString(), "Lumbra for Visual Basic");
    EXPECT_EQ(control<QLabel>("lblRecord")->text().toStdString(), "Record:");
    EXPECT_EQ(procs()->count(), 0);
    // The file's own item is gone from the window altogether, while the mnuFilName action remains
    // and is merely hidden.
    EXPECT_EQ(window()->findChild<QAction*>("mnuFilName1"), nullptr);
    EXPECT_FALSE(window()->action("mnuFilName")->isVisible());
    EXPECT_FALSE(enabled("mnuFilClose"));
    EXPECT_FALSE(bar()->isEnabled());
}

TEST_F(LmbrDisplayTest, FilesDroppedOnTheWindowAreOpenedAsIfChosen)
{
    // The drag and drop events hold only a pointer to this data, so it has to outlive both of
    // them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(example("INVOICE.BAS"))),
                  QUrl::fromLocalFile(QString::fromStdString(example("LEDGER.BAS")))});
    // The order of a real drop: the window first accepts the drag as it enters and then receives
    // the files.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &drop);
    EXPECT_EQ(documents::FileSet().UBound(), 2);
    // Of the two dropped files, the first one is shown, just as with files chosen in the dialog.
    EXPECT_EQ(window()->windowTitle().toStdString(), "Lumbra for Visual Basic - INVOICE.BAS");
    EXPECT_TRUE(dialog.requests.empty()) << "no dialog for dropped files";

    QMimeData web;
    web.setUrls({QUrl("https://example.org/A.BAS")});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    // Starts the event off as refused, so that it can only end up accepted if the window accepts
    // it.
    refused.ignore();
    QCoreApplication::sendEvent(window(), &refused);
    EXPECT_FALSE(refused.isAccepted()) << "only local files are taken";
}

TEST_F(LmbrDisplayTest, AFileMenuItemShowsItsFile)
{
    dialog.choose({example("LEDGER.BAS"), example("INVOICE.BAS")});
    app.getFilesToProcess();
    // After opening, the first chosen file is current, although the menu puts the newest one on
    // top.
    ASSERT_EQ(documents::FileSet().CurrentFile, 1);
    auto* second = window()->findChild<QAction*>("mnuFilName1"); // the newest file comes first
    ASSERT_NE(second, nullptr);
    second->trigger();
    EXPECT_EQ(documents::FileSet().CurrentFile, 2);
    EXPECT_EQ(window()->windowTitle().toStdString(), "Lumbra for Visual Basic - INVOICE.BAS");
    // The second of two files is current, so there is one before it and none after it.
    EXPECT_TRUE(control<QPushButton>("cmdFilePrev")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdFileNext")->isEnabled());
}

TEST_F(LmbrDisplayTest, AProjectFileIsShownAsAListingWithoutProcedures)
{
    dialog.choose({example("LEDGER.MAK")});
    app.getFilesToProcess();
    // Fatal on failure, since the expectations below only make sense for an open project.
    ASSERT_TRUE(documents::FileSet().ProjectOpen);
    EXPECT_EQ(documents::FileSet().CurrentFile, 1);
    EXPECT_EQ(documents::Reading().TopRecord, 1);
    EXPECT_GE(documents::Reading().BottomRecord, 2);
    EXPECT_FALSE(procs()->isEnabled()) << "the project file itself has no procedures";
    EXPECT_FALSE(control<QPushButton>("cmdProcNext")->isEnabled());
    const auto* picture = dynamic_cast<ui::DisplayPicture*>(picShow());
    // Two colours are enough here, where the source listing above must show at least three.
    EXPECT_GE(colours(picture->image()).size(), 2U);
}

TEST_F(LmbrDisplayTest, PagingDownToTheEndOfALongFormShowsAFullLastScreen)
{
    const std::string form = std::string(LUMBRA_CORPUS_DIR) + "/SPG-NEWS/TEXTVIEW.FRM";
    // This file belongs to a separate corpus that need not be present, so its absence is dealt
    // with before it is chosen.
    if (!std::filesystem::exists(form))
        LUMBRA_CORPUS_MISSING("no corpus file " << form);
    dialog.choose({form});
    app.getFilesToProcess();
    const documents::ReadingShared& reading = documents::Reading();
    // The limit of 100 presses ends the loop even if the end never comes on screen; the assertion
    // after it tells the two outcomes apart.
    for (int presses = 0; presses < 100 && !output::Display().EndOnScreen; ++presses)
        press(Qt::Key_PageDown);
    ASSERT_TRUE(output::Display().EndOnScreen);
    // Copied as a number, because reading follows the display and its TopRecord changes with the
    // next keys.
    const int16_t top = reading.TopRecord;
    EXPECT_EQ(bar()->maximum(), top);
    EXPECT_GT(reading.BottomRecord - top, bar()->pageStep() / 2) << "more than a few records on the last screen";
    press(Qt::Key_End);
    EXPECT_EQ(reading.TopRecord, top) << "End shows the same last screen";
    // The last screen starts as high as it can while still showing the last record whole, so a
    // single step up must clear EndOnScreen.
    press(Qt::Key_Up);
    EXPECT_FALSE(output::Display().EndOnScreen) << "one record higher the last record is no longer whole";

    window()->resize(900, 900); // taller: the last screen starts higher
    QCoreApplication::processEvents();
    // Where the last screen starts depends on the height, so End is pressed again to work it out
    // for the taller window; more records fit, and the top record must be smaller than before.
    press(Qt::Key_End);
    EXPECT_LT(reading.TopRecord, top);
    EXPECT_EQ(bar()->maximum(), reading.TopRecord);
    EXPECT_TRUE(output::Display().EndOnScreen);
}
