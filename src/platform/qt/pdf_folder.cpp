#include "platform/qt/pdf_folder.h"

#include <QDir>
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

}  // namespace lumbra::platform::qt
