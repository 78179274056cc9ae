// The set of open files: their full names from index 1 and which one is shown.
// While a project is open, entry 1 is the project file. Names are kept as the
// file system spells them (it tells cases apart); the same file reached by two
// spellings of its path is recognised by its canonical path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumbra::documents {

class AppHost;

inline constexpr int16_t FileMenuMax = 7; // numbered file items in the File menu

// The File menu's list of open files: a separator and items numbered from 1.
class FileMenuView {
public:
    virtual ~FileMenuView() = default;
    virtual int itemCount() const = 0;
    // Item k's text; k = itemCount() + 1 creates the item.
    virtual void setItem(int k, const std::string& text) = 0;
    virtual void removeLastItem() = 0;
    virtual void setSeparatorVisible(bool visible) = 0;
};

struct FileSetShared {
    std::vector<std::string> yFile = {std::string()}; // [0] unused; names from 1
    int16_t CurrentFile = 0;                          // index of the file shown; 0 for none
    bool ProjectOpen = false;                         // yFile[1] is a project file

    FileMenuView* Menu = nullptr;             // null: no menu to keep (command line, tests)
    std::function<void()> CloseProjectWindow; // installed with the project window

    // The upper bound of yFile: 0 when the set is empty.
    int16_t UBound() const { return static_cast<int16_t>(yFile.size() - 1); }
    // Empties the set (no file shown).
    void clear()
    {
        yFile.assign(1, std::string());
        CurrentFile = 0;
        ProjectOpen = false;
    }
};

FileSetShared& FileSet();

// Runs the Open dialog: Files[1..] are the chosen full names (Files[0] unused);
// only Files[0] when the dialog was cancelled.
void GetListOfFilesFromCommonDialog(std::vector<std::string>& Files);

// The Open dialog, then the chosen files added under the rules of the set and one of them shown.
void LmbbGetFilesToProcess(AppHost& host);
// The same for names chosen another way (dropped on the window): Files[1..].
void AddFilesToProcess(AppHost& host, std::vector<std::string> Files);

// Which = the index of FileName in yFile. Empty name: 0; not found: UBound + 1;
// both with Status = StatusNotFound.
void FindFileName(const std::string& FileName, int16_t& Which);
// FindFileName for adding many names at once: every name is made canonical
// once, not once for each name looked up, so adding is linear in the names.
// It knows the entries of yFile from index `from` on when made, and those
// added through add().
class FileNameIndex {
public:
    explicit FileNameIndex(const FileSetShared& files, int16_t from = 1);
    // The index of the entry that name reaches; 0 when none.
    int16_t find(const std::string& name) const;
    void add(const std::string& name, int16_t index);

private:
    std::unordered_map<std::string, int16_t> m_byPath; // canonical paths, and the names as given
};

// Which = the index of the file a File-menu item ("3. /home/a/MAIN.BAS") names;
// a name that is not open is a program error.
void LmbbFindFileNameFromMenu(const std::string& MenuText, int16_t& Which);

// The name of a file without its folders: the name the main window's caption,
// the headings and printed documents give it. Only "/" separates: on this
// system "\\" is part of a file's name.
std::string FileNameOnly(const std::string& path);

// The project-file extensions (".MAK") name this file; compared without regard to case.
bool IsProjectFileName(const std::string& name);

void LmbbCloseFile(AppHost& host);
void LmbbCloseAllFiles(AppHost& host);

// A File-menu file item.
void mnuFilName_Click(AppHost& host, const std::string& MenuText);

} // namespace lumbra::documents
