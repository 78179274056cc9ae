// The folder the built-in PDF printer writes into when printing from the
// window, as QStrings (platform/pdf_folder.h; the surface makes the folder).
#pragma once

#include <QString>

#include <string>

namespace lumbra::platform::qt {

// The user's documents folder; the home folder when the platform names none.
QString documentsFolder();

// The folder a PdfFolder setting stands for: the documents folder when the
// setting is empty; "~" and "~/..." in the home folder; any other relative
// path under the home folder, never the process's working folder.
QString effectivePdfFolder(const std::string& setting);

} // namespace lumbra::platform::qt
