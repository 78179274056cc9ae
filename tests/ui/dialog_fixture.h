// The running program's main window offscreen, with its option dialogs worked
// by a script instead of a user: each modal showing runs the next scripted
// step on the dialog, shown and active so that focus changes act as a user's
// (dialog_script.h plays dialogs without showing them); a dialog a step leaves
// open is cancelled, so no test can wait on a dialog.
#pragma once

#include "documents/startup_fixture.h"
#include "doubles/file_dialog_double.h"
#include "doubles/qt_application.h"

#include "documents/error_report.h"
#include "documents/startup.h"
#include "ui/dialog_support.h"
#include "ui/lmbr_app.h"
#include "ui/lmbr_navigation.h"
#include "ui/option_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <functional>
#include <string>

namespace lumbra::testing {

struct ReportEnded {};

class ShownDialogScript {
public:
    using Step = std::function<void(QDialog&)>;
    ShownDialogScript()
    {
        m_previous = ui::setModalRunner([this](QDialog& dialog) {
            run(dialog);
            return dialog.result();
        });
    }
    ~ShownDialogScript() { ui::setModalRunner(std::move(m_previous)); }
    ShownDialogScript(const ShownDialogScript&) = delete;
    ShownDialogScript& operator=(const ShownDialogScript&) = delete;

    void then(Step step) { m_steps.push_back(std::move(step)); }
    int shown = 0;           // modal showings so far
    std::string lastCaption; // the caption of the dialog last shown
    bool leftOpen = false;   // a step left its dialog open

private:
    void run(QDialog& dialog)
    {
        ++shown;
        lastCaption = dialog.windowTitle().toStdString();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QCoreApplication::processEvents();
        if (!m_steps.empty()) {
            const Step step = std::move(m_steps.front());
            m_steps.pop_front();
            step(dialog);
            QCoreApplication::processEvents();
        }
        if (dialog.isVisible()) {
            leftOpen = true;
            dialog.reject();
        }
    }
    std::deque<Step> m_steps;
    ui::ModalRunner m_previous;
};

template <typename T> T* child(const QWidget& parent, const std::string& name)
{
    T* found = parent.findChild<T*>(QString::fromStdString(name));
    EXPECT_NE(found, nullptr) << name;
    if (found == nullptr)
        throw std::runtime_error("no control " + name);
    return found;
}

inline std::string labelText(const QWidget& parent, const std::string& name)
{
    return child<QLabel>(parent, name)->text().toStdString();
}

// Replaces a box's text as a user would: focus, select all, type.
inline void typeInto(QLineEdit* box, const std::string& text)
{
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    if (text.empty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, QString::fromStdString(text));
}

// The lines of one section of a settings file, without its header.
inline std::string sectionOf(const std::string& file, const std::string& name)
{
    const std::string header = "[" + name + "]\r\n";
    const size_t start = file.find(header);
    if (start == std::string::npos)
        return {};
    const size_t body = start + header.size();
    const size_t next = file.find("\r\n[", body);
    return file.substr(body, next == std::string::npos ? std::string::npos : next + 2 - body);
}

inline void press(const QWidget& dialog, const char* button)
{
    child<QPushButton>(dialog, button)->click();
}

class DialogTest : public StartupTest {
protected:
    static void SetUpTestSuite() { ensureQtApplication(); }
    void SetUp() override
    {
        StartupTest::SetUp();
        documents::SetErrorReportEnding([] { throw ReportEnded{}; });
    }
    void TearDown() override
    {
        documents::SetErrorReportEnding(nullptr);
        StartupTest::TearDown();
    }
    // Start-up with the settings file as it stands, and the window shown.
    void start()
    {
        documents::InitApp(app);
        app.showMainWindow();
        app.window()->resize(900, 700);
        QCoreApplication::processEvents();
    }
    void trigger(const char* item) const { app.window()->action(item)->trigger(); }
    std::string ini() const { return settings.read("LMBR.INI"); }
    static std::string example(const char* name) { return std::string(LUMBRA_SOURCE_DIR) + "/examples/" + name; }
    // The display picture as last drawn.
    QImage displayImage() const
    {
        const auto* picture = dynamic_cast<ui::DisplayPicture*>(app.window()->findChild<QWidget*>("picShow"));
        EXPECT_NE(picture, nullptr);
        return picture != nullptr ? picture->image() : QImage();
    }
    void show(const std::string& file)
    {
        files.choose({file});
        app.getFilesToProcess();
    }

    FileDialogDouble files;
    ui::LumbraApp app;
    ShownDialogScript script;
};

} // namespace lumbra::testing
