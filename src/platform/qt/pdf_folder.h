// The folder the built-in PDF printer writes into when printing from the window.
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

// The effective folder of the setting (documents::Settings().PdfFolder when
// printing from the window), created with its parents when missing. "" when it
// neither exists nor can be created (the caller tells the user).
std::string PdfOutputFolder(const std::string& setting);

}  // namespace lumbra::platform::qt
