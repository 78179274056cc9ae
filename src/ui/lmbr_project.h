// LMBRProject, the project window: the open project's code and form files,
// its custom controls and its other lines, in three lists. Modeless; OK or a
// double-click on a code or form file shows that file, Hide hides the window
// until Window / Project Window shows it again.
#pragma once

#include "documents/project_file.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace lumbra::documents {
class AppHost;
}

namespace lumbra::ui {

class LMBRProject : public QDialog, public documents::ProjectWindowView {
    Q_OBJECT
public:
    // host shows the chosen files; the focus goes back to mainWindow.
    LMBRProject(documents::AppHost& host, QWidget* mainWindow);

    QListWidget* list(documents::ProjectList which) const;

    // documents::ProjectWindowView
    void load() override;
    void addItem(documents::ProjectList list, const std::string& text, int16_t FileIndex) override;
    float textWidth(const std::string& text) override;
    void setCaption(const std::string& caption) override;
    void setOKEnabled(bool enabled) override;
    void selectFirstItem(documents::ProjectList list) override;
    void setHorizontalExtent(documents::ProjectList list, int16_t twips) override;
    void show() override;

private:
    void cmdOK_Click();
    void showItem(const QListWidgetItem* item); // a code or form file item: its file is shown
    void cmdHide_Click();
    void cmdHelp_Click();
    void backToMainWindow();

    documents::AppHost& m_host;
    QWidget* m_mainWindow;
    QListWidget* m_lstCodeFormFiles = nullptr;
    QListWidget* m_lstCustomControls = nullptr;
    QListWidget* m_lstMiscOther = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdHide = nullptr;
    QPushButton* m_cmdHelp = nullptr;
};

// Lets the list scroll sideways as far as HowMuch twips: 0 leaves it as it is,
// a negative width is an invalid argument.
void zbSetHorizontalExtent(int16_t HowMuch, QListWidget& ListBox);

} // namespace lumbra::ui
