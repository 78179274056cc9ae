/*
 * Maintains the list of open files, the File menu that mirrors it and the choice of the file
 * shown. Names from the dialog or from a caller pass through beginAdding and addChosenFiles, which
 * settle project files, validate the rest, append what is new and hand one index to
 * LmbbProcessFile. Lists of names count from 1, with a blank entry at 0, so index 0 can mean
 * "none". A project stands at index 1 with its members after it, and closing it closes everything.
 * Lookups report through support::Status as well as through their index.
 */
#include "documents/file_set.h"

#include "documents/app_host.h"
#include "documents/app_state.h"
#include "documents/reading_driver.h"
#include "documents/settings.h"
#include "documents/startup.h"
#include "engine/validation.h"
#include "platform/ascii.h"
#include "platform/file_dialog.h"
#include "platform/services.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace lumbra::documents {

using support::Log;

namespace {

// "*.BAS;*.TXT" from the packed three-character entries "BASTXT".
std::string patternList(const std::string& packed)
{
    std::string list;
    // Entries are three characters wide and padded with blanks: "C  BAS" gives "*.C;*.BAS". A
    // remainder shorter than three is ignored.
    for (size_t at = 0; at + 3 <= packed.size(); at += 3) {
        std::string entry = packed.substr(at, 3);
        entry.erase(std::remove(entry.begin(), entry.end(), ' '), entry.end());
        if (entry.empty())
            continue;
        list += (list.empty() ? "*." : ";*.") + entry;
    }
    return list;
}

// The path a file is known by, whatever spelling reached it.
std::string canonicalName(const std::string& name)
{
    std::error_code error;
    // Resolves links and dots and accepts a path whose last parts do not exist. On an error the
    // name is kept as given.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(name, error);
    return error ? name : canonical.string();
}

void rebuildFileMenu()
{
    FileSetShared& files = FileSet();
    FileMenuView* menu = files.Menu;
    if (menu == nullptr)
        return;
    // The menu lists the newest files first, up to FileMenuMax: with 5 files, item 1 is yFile[5]
    // and item 2 is yFile[4]. LmbbFindFileNameFromMenu relies on the "k. " in front of the name.
    const int shown = std::min<int>(files.UBound(), FileMenuMax);
    menu->setSeparatorVisible(shown > 0);
    for (int k = 1; k <= shown; ++k)
        menu->setItem(k, std::to_string(k) + ". " + files.yFile[static_cast<size_t>(files.UBound() - k + 1)]);
    // Drops the items left over from a longer list.
    while (menu->itemCount() > shown)
        menu->removeLastItem();
}

// Steps before the dialog: the file buttons off. Returns OldCount, 0 while a project is open:
// its files are replaced, not added to.
int16_t beginAdding(AppHost& host)
{
    host.setFileButtons(false, false);
    return FileSet().ProjectOpen ? 0 : FileSet().UBound();
}

// Keeps at most one project file in the choice, and a project only alone. Returns whether one remains.
bool settleProjectFiles(AppHost& host, std::vector<std::string>& chosen, int16_t& oldCount)
{
    // Refused names are blanked, not erased, so the other indexes stay put; later steps skip
    // blanks. named counts the files offered, including the extra projects blanked in this loop.
    size_t project = 0;
    size_t projects = 0;
    size_t named = 0;
    for (size_t i = 1; i < chosen.size(); ++i) {
        if (chosen[i].empty())
            continue;
        ++named;
        if (!IsProjectFileName(chosen[i]))
            continue;
        if (++projects == 1)
            project = i;
        else
            chosen[i].clear();
    }
    if (projects == 0)
        return false;
    // Two projects and nothing else give projects 2, named 2: the first is kept. One project with
    // two source files gives 1 against 3: the test below drops the project and the source files go
    // on.
    if (projects == named && projects > 1)
        support::ShowMessage(std::string("Multiple Project-files may not be specified.  ") +
                                 "The first one will be processed.",
                             platform::MessageIcon::Exclamation);
    if (projects < named) {
        support::ShowMessage("A Project-file may not be specified with other files.",
                             platform::MessageIcon::Exclamation);
        chosen[project].clear();
        return false;
    }
    // A project always stands at index 1: other open files are closed first, when the user agrees.
    if (oldCount > 0) {
        const platform::MessageAnswer answer = support::ShowMessage(
            "Do you want to close your other files?", platform::MessageIcon::Question, platform::MessageButtons::YesNo);
        // Refusing drops the project, so the open files stay. With a project already open oldCount
        // is 0 and this question is not asked.
        if (answer != platform::MessageAnswer::Yes) {
            chosen[project].clear();
            return false;
        }
        LmbbCloseAllFiles(host);
        // The list is empty now, so the old count must not steer the choice of the file to show.
        oldCount = 0;
    }
    return true;
}

void addChosenFiles(AppHost& host, std::vector<std::string> chosen, int16_t oldCount)
{
    FileSetShared& files = FileSet();
    // A size of 1 is just the blank entry, as after a cancelled dialog; then only the controls and
    // the pointer are restored.
    if (chosen.size() > 1) {
        // Copied now because the steps below may blank this entry.
        const std::string first = chosen[1];
        const bool projectChosen = settleProjectFiles(host, chosen, oldCount);
        if (!projectChosen)
            engine::ValidateVBSourceFile(chosen, true);
        // An open project is closed only when files that replace it remain.
        if (files.ProjectOpen &&
            std::any_of(chosen.begin() + 1, chosen.end(), [](const std::string& name) { return !name.empty(); }))
            LmbbCloseAllFiles(host);
        // Set after the closing above, which clears this flag.
        if (projectChosen)
            files.ProjectOpen = true;
        // Built after any closing, or it would still find the names just removed and skip them as
        // open.
        FileNameIndex open(files);
        for (size_t i = 1; i < chosen.size(); ++i) {
            if (chosen[i].empty() || open.find(chosen[i]) != 0)
                continue;
            // Adding each name to the index as well catches a file chosen twice in the same list.
            files.yFile.push_back(chosen[i]);
            open.add(chosen[i], files.UBound());
        }
        // The project was appended to an emptied list, so it is at yFile[1], where the parser
        // expects it.
        if (files.ProjectOpen)
            host.parseProjectFile();
        rebuildFileMenu(); // a project's members are listed too
        if (files.UBound() > 0) {
            // Shows the first chosen file, even if it was open before. If it was refused, the
            // first new file is taken: with 3 old files and 2 added, index 4. If nothing was
            // added, the last file is shown.
            int16_t which = 0;
            FindFileName(first, which);
            // Not finding the name is an expected result here, so the status must not linger as an
            // error.
            support::Status = 0;
            if (which < 1 || which > files.UBound())
                which = oldCount < files.UBound() ? static_cast<int16_t>(oldCount + 1) : files.UBound();
            LmbbProcessFile(host, which);
        }
    }
    host.enableControls();
    host.setBusyPointer(false);
}

} // namespace

std::string FileNameOnly(const std::string& path)
{
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

namespace {

// The later language's extensions of each kind, packed as the settings are.
constexpr const char* LaterCode = "BASCLS";
constexpr const char* LaterForm = "FRMCTLPAGDSRDOB";
constexpr const char* LaterProject = "MAKVBPVBG";

// True when the user works in the later dialects: the Dialect menu is shown
// ([Special] VBLevel=4) or the default dialect is 6.
bool laterLanguageUser()
{
    const SettingsState& settings = Settings();
    return settings.VBLevel == "4" || settings.DialectOptions.DefaultDialect == "6";
}

// The extensions of the settings, and for a user of the later language those
// of its files that the settings lack.
std::string knownExtensions(const std::string& packed, const char* later)
{
    if (!laterLanguageUser())
        return packed;
    std::string known = packed;
    const std::string extra = later;
    for (size_t at = 0; at + 3 <= extra.size(); at += 3) {
        bool listed = false;
        // The settings' entries are compared in upper case, so "bas" counts as "BAS". Settings
        // "BAS" with later "BASCLS" gives "BASCLS"; the settings' entries keep their place in
        // front.
        for (size_t k = 0; k + 3 <= known.size(); k += 3)
            listed = listed || platform::upperAscii(known.substr(k, 3)) == extra.substr(at, 3);
        if (!listed)
            known += extra.substr(at, 3);
    }
    return known;
}

} // namespace

bool IsProjectFileName(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder, as in "old.vbp/readme", and gives no
    // extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = platform::upperAscii(std::string_view(name).substr(dot, 4));
    // Padded to match the packed entries: "x.c" becomes ".C" and two blanks, equal to the entry
    // "C" with two blanks.
    extension.resize(4, ' ');
    if (extension == ".VBG")
        return true; // a group of projects is never anything else
    const std::string packed = knownExtensions(Settings().FileExtProject, LaterProject);
    for (size_t at = 0; at + 3 <= packed.size(); at += 3)
        if (platform::upperAscii("." + packed.substr(at, 3)) == extension)
            return true;
    return false;
}

void GetListOfFilesFromCommonDialog(std::vector<std::string>& Files)
{
    support::TraceScope trace(Log.LogTraceApp, "GetListOfFilesFromCommonDialog");
    // Entry 0 stays blank so that files count from 1; without a dialog or a choice this is the
    // whole result.
    Files.assign(1, std::string());
    const SettingsState& settings = Settings();
    const std::string code = patternList(knownExtensions(settings.FileExtCode, LaterCode));
    const std::string form = patternList(knownExtensions(settings.FileExtForm, LaterForm));
    const std::string project = patternList(knownExtensions(settings.FileExtProject, LaterProject));
    platform::OpenDialogRequest request;
    request.title = "File(s) to Process";
    request.multipleFiles = true;
    request.folder = settings.OpenFolder;
    const std::string all = form + ";" + code + ";" + project;
    request.filters = {{"VB files(" + all + ")", all},
                       {"Form files(" + form + ")", form},
                       {"Code files(" + code + ")", code},
                       {"Project files(" + project + ")", project},
                       {"All files(*.*)", "*.*"}};
    platform::FileDialogService* dialog = platform::services().fileDialog;
    if (dialog == nullptr)
        return;
    for (const std::string& name : dialog->getOpenFileNames(request))
        if (!name.empty())
            Files.push_back(name);
    // The next Open starts where this one ended.
    if (Files.size() > 1) {
        const std::string folder = std::filesystem::path(Files.back()).parent_path().string();
        // The settings are written just when the folder changed; a bare file name has no folder
        // and leaves the old one.
        if (!folder.empty() && folder != Settings().OpenFolder) {
            Settings().OpenFolder = folder;
            writeOpenFolder();
        }
    }
}

void LmbbGetFilesToProcess(AppHost& host)
{
    support::TraceScope trace(Log.LogTraceApp, "LmbbGetFilesToProcess");
    const int16_t oldCount = beginAdding(host);
    std::vector<std::string> chosen;
    GetListOfFilesFromCommonDialog(chosen);
    // Set after the dialog has closed; addChosenFiles sets the pointer back.
    host.setBusyPointer(true);
    addChosenFiles(host, std::move(chosen), oldCount);
}

void AddFilesToProcess(AppHost& host, std::vector<std::string> Files)
{
    support::TraceScope trace(Log.LogTraceApp, "AddFilesToProcess");
    const int16_t oldCount = beginAdding(host);
    host.setBusyPointer(true);
    // Callers supply the blank entry 0 themselves, since reading starts at 1. A wholly empty list
    // gets one here.
    if (Files.empty())
        Files.emplace_back();
    addChosenFiles(host, std::move(Files), oldCount);
}

void FindFileName(const std::string& FileName, int16_t& Which)
{
    const FileSetShared& files = FileSet();
    if (FileName.empty()) {
        Which = 0;
        support::Status = support::StatusNotFound;
        return;
    }
    // Both sides are compared in canonical form, so a relative path or a link finds the same file.
    const std::string wanted = canonicalName(FileName);
    for (int16_t i = 1; i <= files.UBound(); ++i) {
        const std::string& name = files.yFile[static_cast<size_t>(i)];
        if (name == FileName || canonicalName(name) == wanted) {
            Which = i;
            return;
        }
    }
    // A miss gives one past the end, an empty name gives 0. Callers test the range; a hit leaves
    // Status as it was.
    Which = static_cast<int16_t>(files.UBound() + 1);
    support::Status = support::StatusNotFound;
}

FileNameIndex::FileNameIndex(const FileSetShared& files, int16_t from)
{
    // Entry 0 is never indexed, because 0 is what find returns for a miss.
    for (int16_t i = std::max<int16_t>(from, 1); i <= files.UBound(); ++i)
        add(files.yFile[static_cast<size_t>(i)], i);
}

int16_t FileNameIndex::find(const std::string& name) const
{
    if (name.empty())
        return 0;
    // The spelling as given is tried first, which spares a file system query when it is already
    // known.
    auto found = m_byPath.find(name);
    if (found == m_byPath.end())
        found = m_byPath.find(canonicalName(name));
    return found == m_byPath.end() ? 0 : found->second;
}

void FileNameIndex::add(const std::string& name, int16_t index)
{
    // The first entry a path reaches is the one found, as FindFileName finds it.
    m_byPath.try_emplace(name, index);
    // Files the entry under both spellings; where they are equal this second call changes nothing.
    m_byPath.try_emplace(canonicalName(name), index);
}

void LmbbFindFileNameFromMenu(const std::string& MenuText, int16_t& Which)
{
    support::TraceScope trace(Log.LogTraceApp, "LmbbFindFileNameFromMenu");
    // The name is everything after "k. ": it may hold blanks.
    const size_t cut = MenuText.find(". ");
    // Cuts at the first ". ": "12. /src/a. b.bas" gives "/src/a. b.bas". Text without it gives an
    // empty name, which fails the range check below.
    const std::string name = cut == std::string::npos ? std::string() : MenuText.substr(cut + 2);
    FindFileName(name, Which);
    if (Which < 1 || Which > FileSet().UBound())
        support::RaiseStatus(support::StatusInternalError);
}

void LmbbCloseFile(AppHost& host)
{
    support::TraceScope trace(Log.LogTraceApp, "LmbbCloseFile");
    FileSetShared& files = FileSet();
    if (files.CurrentFile < 1 || files.CurrentFile > files.UBound())
        return;
    // Closing the last file, or the project file itself, leaves nothing to show, so everything
    // goes.
    if (files.UBound() == 1 || (files.ProjectOpen && files.CurrentFile == 1)) {
        LmbbCloseAllFiles(host);
        return;
    }
    // The input belongs to the file shown until now, so it is released before the list changes.
    App().InputFile.reset();
    files.yFile.erase(files.yFile.begin() + files.CurrentFile);
    rebuildFileMenu(); // also with a project open: the menu lists its members
    // The following files have moved down one place: closing 2 of 4 shows the former 3, and
    // closing 4 shows 3.
    const int16_t which = std::min(files.CurrentFile, files.UBound());
    LmbbProcessFile(host, which);
    host.enableControls();
}

void LmbbCloseAllFiles(AppHost& host)
{
    support::TraceScope trace(Log.LogTraceApp, "LmbbCloseAllFiles");
    FileSetShared& files = FileSet();
    App().InputFile.reset();
    if (FileMenuView* menu = files.Menu) {
        while (menu->itemCount() > 0)
            menu->removeLastItem();
        menu->setSeparatorVisible(false);
    }
    const bool project = files.ProjectOpen;
    // Keeps the blank entry 0, so UBound is 0 and the next file added gets index 1.
    files.yFile.assign(1, std::string());
    files.CurrentFile = 0;
    if (project) {
        // The window's hook is optional. It runs with the list already emptied but ProjectOpen
        // still set.
        if (files.CloseProjectWindow)
            files.CloseProjectWindow();
        files.ProjectOpen = false;
    }
    // A fresh store drops the records, statements and tokens of the closed file before the display
    // is cleared.
    App().Store = engine::SourceStore{};
    host.clearDisplay();
    ResetProcedureIndex();
    host.enableControls();
    host.setCaption(ApplicationTitle);
    host.setRecordLabel("Record:");
}

void mnuFilName_Click(AppHost& host, const std::string& MenuText)
{
    int16_t which = 0;
    // A text that matches no open file raises an internal error there, as the menu should mirror
    // the list.
    LmbbFindFileNameFromMenu(MenuText, which);
    LmbbProcessFile(host, which);
    host.enableControls();
}

} // namespace lumbra::documents
