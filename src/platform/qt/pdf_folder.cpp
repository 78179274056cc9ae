#include "platform/qt/pdf_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lumbra::platform::qt {

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString effectivePdfFolder(const std::string& setting)
{
    const QString folder = QString::fromStdString(setting).trimmed();
    if (folder.isEmpty())
        return documentsFolder();
    if (folder == QLatin1String("~"))
        return QDir::homePath();
    if (folder.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(QDir::homePath() + folder.mid(1));
    if (QDir::isRelativePath(folder))
        return QDir::cleanPath(QDir(QDir::homePath()).filePath(folder));
    return QDir::cleanPath(folder);
}

std::string PdfOutputFolder(const std::string& setting)
{
    const QString folder = effectivePdfFolder(setting);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return {};
    return folder.toStdString();
}

}  // namespace lumbra::platform::qt
