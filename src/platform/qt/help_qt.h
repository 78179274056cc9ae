// The help viewer: a small window over the HTML help file with a contents
// list, a search field and the text. Context numbers are the anchors
// "context-N"; help on help is the anchor "help-on-help".
#pragma once

#include "platform/services.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QWidget;

namespace lumbra::platform::qt {

class HelpWindow;

class QtHelpService : public HelpService {
public:
    QtHelpService();
    ~QtHelpService() override;
    QtHelpService(const QtHelpService&) = delete;
    QtHelpService& operator=(const QtHelpService&) = delete;

    void winHelp(const std::string& helpFile, int command, uint32_t data) override;

    // The viewer window while it is open (for tests), else null.
    QWidget* window() const;
    // The anchor the last command showed, "" for the top of the file.
    const QString& shownAnchor() const { return m_shownAnchor; }

private:
    HelpWindow* open(const std::string& helpFile);

    QPointer<HelpWindow> m_window;
    QString m_shownAnchor;
};

} // namespace lumbra::platform::qt
