/*
 * Reads the lines of a project file, sorts them by kind and turns the member names into paths on
 * this machine. Each line passes through ClassifyProjectLine; linesOf keeps those of the wanted
 * kind together with the project that named them, going one level down for a group. membersOf then
 * resolves each name against its own project's folder. ProjectMemberResolver does the path work
 * and remembers the folders it has listed, so one resolver should serve all members of a project.
 */
#include "engine/project_members.h"

#include "engine/sourcefile.h"
#include "platform/ascii.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace lumbra::engine {

namespace {

namespace fs = std::filesystem;
using platform::trimmed;

std::string unquoted(std::string_view name)
{
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return std::string(name);
}

// ".VBX" from "..\CONTROLS\THREED.VBX": the extension of the name's last part,
// so that a dot in a folder name does not count.
std::string extensionOf(std::string_view name)
{
    const size_t slash = name.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const size_t dot = last.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : platform::upperAscii(last.substr(dot));
}

constexpr std::string_view MemberKeys[] = {"FORM",         "MODULE",   "CLASS",       "USERCONTROL",
                                           "PROPERTYPAGE", "DESIGNER", "USERDOCUMENT"};
constexpr std::string_view NotSourceKeys[] = {"RELATEDDOC", "RESFILE32"};
constexpr std::string_view ProjectKeys[] = {"PROJECT", "STARTUPPROJECT"};

template <size_t N> bool listed(const std::string& key, const std::string_view (&keys)[N])
{
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// The lines of kind `kind` of a project (each with the project it came from);
// for a group, its Project= lines lead into those projects.
void linesOf(const std::string& projectFile, SourceFile& lines, ProjectLineKind kind,
             std::vector<std::pair<std::string, ProjectLine>>& found, bool group)
{
    while (!lines.atEnd()) {
        ProjectLine line = ClassifyProjectLine(lines.readLine());
        // Text before this point is classified like any project line, so the test is on Kind and
        // not on the key.
        if (group && line.Kind != ProjectLineKind::Project)
            continue; // a group names nothing but its projects ("VBGROUP 5.0" is no file)
        if (group) {
            const std::string project = ResolveProjectMember(projectFile, line.Member);
            std::error_code ec;
            // A project that is not on this machine is passed over, so the rest of the group is
            // still listed.
            if (!fs::is_regular_file(project, ec))
                continue;
            SourceFile member = SourceFile::open(project);
            // Called with group false, so Project= lines inside a member project are not followed
            // and the recursion ends after one level.
            linesOf(project, member, kind, found, false);
        } else if (line.Kind == kind) {
            found.emplace_back(projectFile, std::move(line));
        }
    }
}

std::vector<std::string> membersOf(const std::string& projectFile, SourceFile& lines)
{
    std::vector<std::pair<std::string, ProjectLine>> found;
    linesOf(projectFile, lines, ProjectLineKind::CodeForm, found, IsProjectGroupName(projectFile));
    std::vector<std::string> members;
    members.reserve(found.size());
    // Keyed by project file because equal names in two projects of a group may mean different
    // files. try_emplace builds a resolver only for a project not seen yet, which keeps its folder
    // listings for later members.
    std::map<std::string, ProjectMemberResolver> resolvers; // one for each project of a group
    for (const auto& [project, line] : found) {
        ProjectMemberResolver& resolver = resolvers.try_emplace(project, project).first->second;
        members.push_back(resolver.resolve(line.Member));
    }
    return members;
}

} // namespace

ProjectLine ClassifyProjectLine(std::string_view line)
{
    ProjectLine result;
    const std::string_view text = trimmed(line);
    result.Text = std::string(text);
    const size_t equals = text.find('=');
    if (equals != std::string_view::npos) {
        const std::string written(trimmed(text.substr(0, equals)));
        const std::string key = platform::upperAscii(written);
        const bool member = listed(key, MemberKeys);
        // An unknown key ends here as Other, with Member and Key empty, so a title or version
        // value holding a dot is not taken for a file name.
        if (!member && !listed(key, NotSourceKeys) && !listed(key, ProjectKeys))
            return result;
        std::string_view value = trimmed(text.substr(equals + 1));
        // "Module=Main; MAIN.BAS" gives Key "Module" and Member "MAIN.BAS"; without a semicolon
        // the whole value is the name.
        const size_t semicolon = value.find(';'); // Module=Name; FILE
        if (semicolon != std::string_view::npos)
            value = trimmed(value.substr(semicolon + 1));
        result.Member = unquoted(value);
        result.Key = written;
        // "Form=" with nothing after it keeps its Key but stays Other, so no empty name reaches
        // the resolver.
        if (!result.Member.empty())
            result.Kind = member                     ? ProjectLineKind::CodeForm
                          : listed(key, ProjectKeys) ? ProjectLineKind::Project
                                                     : ProjectLineKind::NotSource;
        return result;
    }
    if (text.find('.') == std::string_view::npos)
        return result;
    const std::string extension = extensionOf(text);
    if (extension == ".VBX" || extension == ".DLL" || extension == ".OCX") {
        result.Kind = ProjectLineKind::CustomControl;
        return result;
    }
    result.Kind = ProjectLineKind::CodeForm;
    result.Member = unquoted(text);
    return result;
}

std::string ResolveProjectMember(const std::string& projectFile, const std::string& name)
{
    return ProjectMemberResolver(projectFile).resolve(name);
}

ProjectMemberResolver::ProjectMemberResolver(const std::string& projectFile)
    : m_folder(fs::path(projectFile).parent_path())
{
}

fs::path ProjectMemberResolver::findInFolder(const fs::path& folder, const fs::path& part)
{
    fs::path exact = folder / part;
    std::error_code ec;
    // "." and ".." are returned as they stand, since a directory listing does not contain them.
    if (fs::exists(exact, ec) || part == "." || part == "..")
        return exact;
    // The map entry is made before the folder is read, so a folder that cannot be opened is
    // remembered as empty and not tried again.
    auto [read, isNew] = m_entries.try_emplace(folder);
    std::map<std::string, fs::path>& names = read->second;
    if (isNew) {
        for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
            fs::path name = entry.path().filename();
            auto [at, added] = names.try_emplace(platform::upperAscii(name.string()), name);
            // Listing order differs between file systems; keeping the smallest name makes the
            // choice repeatable. With both "Main.bas" and "MAIN.BAS" present, "main.bas" finds
            // "MAIN.BAS".
            if (!added && name < at->second)
                at->second = std::move(name);
        }
    }
    const auto found = names.find(platform::upperAscii(part.string()));
    return found == names.end() ? exact : folder / found->second;
}

std::string ProjectMemberResolver::resolve(const std::string& name)
{
    std::string written = name;
    std::replace(written.begin(), written.end(), '\\', '/');
    const bool drive = written.size() > 2 && written[1] == ':' && written[2] == '/';
    std::error_code ec;
    fs::path result;
    if (!drive) {
        const fs::path path(written);
        result = path.is_absolute() ? fs::path("/") : m_folder;
        // Walks the path part by part, since any folder may differ in case too. From /p/app,
        // "..\SHARED\UTIL.BAS" goes through /p/app/.. and may continue into "shared".
        for (const auto& part : path.relative_path())
            result = findInFolder(result, part);
        if (fs::exists(result, ec))
            return result.string();
    }
    const fs::path beside = findInFolder(m_folder, fs::path(written).filename());
    // With a drive letter no path was built above, so the name beside the project is given whether
    // it exists or not. Otherwise that file is used only if it exists, and a missing one keeps the
    // path as written.
    return (drive || fs::exists(beside, ec) ? beside : result).string();
}

// projectFile is not opened here; its name decides whether this is a group and where members are
// looked for. The projects of a group are still read from disk.
std::vector<std::string> ProjectMemberFiles(const std::string& projectFile, const std::string& bytes)
{
    SourceFile lines = SourceFile::fromBytes(bytes);
    return membersOf(projectFile, lines);
}

std::vector<std::string> ProjectMemberFiles(const std::string& projectFile)
{
    SourceFile lines = SourceFile::open(projectFile);
    return membersOf(projectFile, lines);
}

bool StartsLaterProject(std::string_view firstLine)
{
    const std::string_view text = trimmed(firstLine);
    // Blanks around "=" are allowed: "Type = Exe" passes, "TypeLib=x" does not. rfind with
    // position 0 tests the first character only.
    return text.size() > 4 && platform::upperAscii(text.substr(0, 4)) == "TYPE" &&
           trimmed(text.substr(4)).rfind('=', 0) == 0;
}

bool IsLaterLanguageProject(const std::string& projectFile)
{
    // A group is decided by its name alone, so the file need not exist.
    if (IsProjectGroupName(projectFile))
        return true;
    try {
        SourceFile lines = SourceFile::open(projectFile);
        return !lines.atEnd() && StartsLaterProject(lines.readLine());
    } catch (const SourceFileError&) {
        return false;
    }
}

bool IsProjectGroupName(const std::string& path)
{
    return platform::upperAscii(fs::path(path).extension().string()) == ".VBG";
}

std::vector<std::string> SkippedProjectMembers(const std::string& projectFile)
{
    SourceFile lines = SourceFile::open(projectFile);
    std::vector<std::pair<std::string, ProjectLine>> found;
    linesOf(projectFile, lines, ProjectLineKind::NotSource, found, IsProjectGroupName(projectFile));
    std::vector<std::string> skipped;
    skipped.reserve(found.size());
    // Key keeps the project's spelling while Member has lost its quotes: RelatedDoc="README.TXT"
    // is reported as RelatedDoc=README.TXT.
    for (const auto& [project, line] : found)
        skipped.push_back(line.Key + "=" + line.Member);
    return skipped;
}

} // namespace lumbra::engine
