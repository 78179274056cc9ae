/*
 * Wraps the folder functions of platform/pdf_folder.h, converting their std::string results to
 * QString for the Qt code.
 */
#include "platform/qt/pdf_folder.h"

#include "platform/pdf_folder.h"

namespace lumbra::platform::qt {

QString documentsFolder()
{
    return QString::fromStdString(DocumentsFolder());
}

QString effectivePdfFolder(const std::string& setting)
{
    return QString::fromStdString(EffectivePdfFolder(setting));
}

} // namespace lumbra::platform::qt
