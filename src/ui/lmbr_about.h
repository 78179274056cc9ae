// LMBRAbout, the about box: the program's title, version and the date of its
// executable. At start-up it is shown without OK while the program initialises.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace lumbra::ui {

class LMBRAbout : public QDialog {
    Q_OBJECT
public:
    explicit LMBRAbout(QWidget* parent = nullptr);

    QLabel* text() const { return m_lblText; }
    QPushButton* okButton() const { return m_cmdOK; }

private:
    QLabel* m_lblText = nullptr;
    QLabel* m_picLogo = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

// The about text: an empty line, the title, the version with the executable's
// date and time, then our notice lines; separated by CR LF.
std::string AboutText();

// LmbbShowAboutForm: fills and shows the box; modal from the Help menu (with
// OK), modeless at start-up (without). A modeless box is returned for closing.
LMBRAbout* LmbbShowAboutForm(bool modal, bool okVisible, QWidget* parent = nullptr);

} // namespace lumbra::ui
