// An open project: the project file's lines, its code and form files added to
// the file set after it, and the project window's three lists. The project is
// read once, when it is opened (ParseProjectFile).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumbra::documents {

class AppHost;

enum class ProjectList { CodeFormFiles, CustomControls, MiscOther };

// What reading a project needs of the project window (LMBRProject). Plain C++
// so that the reading is tested without Qt; the ui layer implements it.
class ProjectWindowView {
public:
    virtual ~ProjectWindowView() = default;
    virtual void load() = 0; // the window with three empty lists, centred on the screen
    // FileIndex: the item's yFile index, 0 for an item that names no file of the set.
    virtual void addItem(ProjectList list, const std::string& text, int16_t FileIndex) = 0;
    virtual float textWidth(const std::string& text) = 0; // twips, in the window's font
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setOKEnabled(bool enabled) = 0;
    virtual void selectFirstItem(ProjectList list) = 0;
    virtual void setHorizontalExtent(ProjectList list, int16_t twips) = 0;
    virtual void show() = 0; // without making it modal
};

inline constexpr const char* NoCodeFormFilesText = "<none>";

struct ProjectShared {
    // Every line of the project file without leading and trailing blanks, from
    // index 1; shown and printed as the project file's own listing.
    std::vector<std::string> ProjectLines = std::vector<std::string>(1);
    ProjectWindowView* Window = nullptr; // null: no window to fill (command line, tests)
    int RefusedFiles = 0;                // listed code or form files that could not be added
    // A project of the later language (first line Type=, or a group): its
    // members whose header VB4 writes too are read as dialect 6.
    bool LaterLanguage = false;
};

ProjectShared& Project();

// Reads the project file, entry 1 of the file set: fills ProjectLines, appends
// its code and form files that pass validation to the file set, fills and
// shows the project window and tells the user about listed files that cannot
// be shown. The input file of earlier reading is closed first: the project
// does not depend on what was read before it. Returns false when the project
// could not be read (it was empty or could not be opened): every file is
// closed then.
bool ParseProjectFile(AppHost& host);

// The project window's OK or double-click on a code or form file item: shows
// the file of that item. The item names its file by index and by name; after
// a member was closed the name finds the file at its new index, and a file no
// longer open is not shown.
void ShowProjectMember(AppHost& host, int16_t FileIndex, const std::string& FileName);

} // namespace lumbra::documents
