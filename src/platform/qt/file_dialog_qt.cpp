#include "platform/qt/file_dialog_qt.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

namespace lumbra::platform::qt {

std::string qtNameFilter(const std::string& description, const std::string& patterns)
{
    QStringList all;
    for (const QString& pattern : QString::fromStdString(patterns).split(';', Qt::SkipEmptyParts)) {
        all << pattern;
        if (pattern.toLower() != pattern)
            all << pattern.toLower();
    }
    return description + " (" + all.join(' ').toStdString() + ")";
}

std::vector<std::string> QtFileDialogService::getOpenFileNames(const OpenDialogRequest& request)
{
    QFileDialog dialog(m_parent, QString::fromStdString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multipleFiles ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
    // The descriptions already name their patterns: show them as given.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    QStringList filters;
    for (const auto& [description, patterns] : request.filters)
        filters << QString::fromStdString(qtNameFilter(description, patterns));
    dialog.setNameFilters(filters);
    // A folder gone since it was kept leaves the dialog where it would start anyway.
    if (const QString folder = QFile::decodeName(QByteArray::fromStdString(request.folder));
        !folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    // Start-up timing and smoke runs close every window as a user would, the dialog too.
    if (qEnvironmentVariableIsSet("LUMBRA_CLOSE_WHEN_SHOWN"))
        QTimer::singleShot(0, &dialog, &QDialog::reject);
    std::vector<std::string> names;
    if (dialog.exec() != QDialog::Accepted)
        return names;
    for (const QString& name : dialog.selectedFiles())
        names.push_back(QFile::encodeName(name).toStdString());
    return names;
}

} // namespace lumbra::platform::qt
