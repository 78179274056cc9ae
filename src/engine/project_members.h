// The lines of a Visual Basic project file (.MAK, .VBP) and the member files
// they name. One reader for the project window and for --text, so both take
// the same files from a project.
//
// A line names a code or form file when it holds a "." and no "=" (Visual
// Basic 3 writes bare names) or when it is a Form=FILE, Module=NAME; FILE or
// Class=NAME; FILE entry (Visual Basic 4), or a UserControl=, PropertyPage=,
// Designer= or UserDocument= entry (Visual Basic 5 and 6). RelatedDoc= and
// ResFile32= name files that are not source. A group file (.VBG) names its
// projects with Project= and StartupProject=. A bare name ending in .VBX,
// .DLL or .OCX is a custom control or library; every other line is something else.
//
// Member names are written on Windows: "\" separates folders and the case of
// a name may differ from the file's. They are resolved against the project
// file's own folder, whatever the current folder of the process.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumbra::engine {

enum class ProjectLineKind { CodeForm, CustomControl, NotSource, Project, Other };

struct ProjectLine {
    std::string Text; // the line without leading and trailing blanks
    ProjectLineKind Kind = ProjectLineKind::Other;
    std::string Member; // CodeForm, NotSource, Project: the file name as the project writes it
    std::string Key;    // the key as written (Form, UserControl, RelatedDoc, ...); empty for a bare name
};

// A group of projects (.VBG) by its name.
bool IsProjectGroupName(const std::string& path);
// True for the first line of a project of the later language: Type=Exe, Type=OleDll, ...
bool StartsLaterProject(std::string_view firstLine);
// True for a group, and for a project whose first line is Type=: its members
// whose header VB4 writes too are of the later language. False when the file
// cannot be read.
bool IsLaterLanguageProject(const std::string& projectFile);

// What one line of a project file is (leading and trailing blanks are ignored).
ProjectLine ClassifyProjectLine(std::string_view line);

// The path of a member named in the project file projectFile: "\" read as
// "/", relative to the project's folder, each part of the name matched
// without regard to case when the exact spelling is absent. A name that leads
// nowhere here (a drive letter, a folder of the machine the project came
// from) falls back to the file of that name beside the project. A file that
// cannot be found keeps the path the name gives.
std::string ResolveProjectMember(const std::string& projectFile, const std::string& name);

// ResolveProjectMember for every member of one project: a folder is read at
// most once, when a name in it first needs matching without regard to case,
// so a project of many members (missing ones too) is resolved in linear time.
class ProjectMemberResolver {
public:
    explicit ProjectMemberResolver(const std::string& projectFile);
    std::string resolve(const std::string& name);

private:
    // The entry of folder called part: the exact spelling when it exists, else
    // the first (by name) that matches without regard to case, else folder / part.
    std::filesystem::path findInFolder(const std::filesystem::path& folder, const std::filesystem::path& part);

    std::filesystem::path m_folder; // the project file's folder
    // Per folder read: each upper-cased name and the first entry (by name) that has it.
    std::map<std::filesystem::path, std::map<std::string, std::filesystem::path>> m_entries;
};

// The resolved paths of the code and form files of a project, in its order,
// from the project file's bytes; nothing is checked beyond the name. For a
// group, the members of each of its projects in turn.
std::vector<std::string> ProjectMemberFiles(const std::string& projectFile, const std::string& bytes);
// The same, reading the project file. Throws support::PlatformError as SourceFile::open does.
std::vector<std::string> ProjectMemberFiles(const std::string& projectFile);

// The lines of a project that name files which are not source, as
// "KEY=NAME" (RelatedDoc, ResFile32); a group's projects are read too.
std::vector<std::string> SkippedProjectMembers(const std::string& projectFile);

} // namespace lumbra::engine
