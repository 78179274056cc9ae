// The folder the built-in PDF printer writes into: the PdfFolder setting, or
// the user's documents folder.
#pragma once

#include <string>

namespace lumbra::platform {

// The user's documents folder: XDG_DOCUMENTS_DIR of user-dirs.dirs in the
// settings folder, else ~/Documents; the home folder when there is no home
// to speak of.
std::string DocumentsFolder();

// The folder a PdfFolder setting stands for: the documents folder when the
// setting is blank; "~" and "~/..." in the home folder; any other relative
// path under the home folder, never the process's working folder.
std::string EffectivePdfFolder(const std::string& setting);

} // namespace lumbra::platform
