#include "documents/project_file.h"

#include "documents/app_host.h"
#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/startup.h"
#include "engine/project_members.h"
#include "engine/sourcefile.h"
#include "engine/validation.h"
#include "support/logging.h"
#include "support/messages.h"
#include "support/status.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace lumbra::documents {

using support::LineBreak;
using support::Log;

namespace {

ProjectShared projectShared;

// Lines are numbered in 16 bits wherever they are shown: a longer file is read no further.
constexpr size_t MaxProjectLines = std::numeric_limits<int16_t>::max() - 1;

// The widest item of each list, in twips.
struct ListWidths {
    std::array<float, 3> widest{};

    void take(ProjectWindowView* window, ProjectList list, const std::string& text)
    {
        if (window == nullptr)
            return;
        float& width = widest[static_cast<size_t>(list)];
        width = std::max(width, window->textWidth(text));
    }
    int16_t extent(ProjectList list) const
    {
        const float width = std::min(widest[static_cast<size_t>(list)], float{std::numeric_limits<int16_t>::max()});
        return static_cast<int16_t>(std::lround(width));
    }
};

void addItem(ProjectWindowView* window, ListWidths& widths, ProjectList list, const std::string& text,
             int16_t fileIndex)
{
    if (window != nullptr)
        window->addItem(list, text, fileIndex);
    widths.take(window, list, text);
}

// The index in the file set of an accepted member, appending it when it is new;
// 0 when validation refuses it (without asking: a project names its own files).
// A pipe, a device or a link to one is refused by opening it, as --text
// refuses it, with a message that names it.
int16_t acceptMember(const std::string& path, FileNameIndex& members)
{
    FileSetShared& files = FileSet();
    if (const int16_t which = members.find(path))
        return which; // listed twice: the set holds it once
    std::vector<std::string> check = {std::string(), path};
    engine::ValidateVBSourceFile(check, false);
    if (check[1].empty())
        return 0;
    files.yFile.push_back(path);
    members.add(path, files.UBound());
    return files.UBound();
}

void refusedMessage(int count)
{
    support::ShowMessage(support::n(count) + " Code/Form Files in the Project File are binary or couldn't be opened. " +
                             "They will be listed under Misc / Other." + LineBreak + LineBreak +
                             "If the files are binary and you want to be able to display or print them, " +
                             "then within Visual Basic choose File / Save As ... and check the Save As Text box.",
                         platform::MessageIcon::Exclamation);
}

void skippedMessage(const std::vector<std::string>& kinds)
{
    std::string names;
    for (const std::string& kind : kinds)
        names += (names.empty() ? "" : ", ") + kind;
    support::ShowMessage("The Project File names files that are not source (" + names +
                             "). They are not read and are listed under Misc / Other.",
                         platform::MessageIcon::Information);
}

// The members of a project named in a group; none when it cannot be read.
std::vector<std::string> groupProjectMembers(const std::string& groupFile, const std::string& name)
{
    const std::string project = engine::ResolveProjectMember(groupFile, name);
    try {
        return engine::ProjectMemberFiles(project);
    } catch (const support::PlatformError& error) {
        support::LobWrite("VBErr=" + support::n(error.number) + " " + error.text);
    }
    return {};
}

bool notProcessed(AppHost& host, const std::string& projectFile)
{
    support::ShowMessage("Project File " + projectFile + " could not be processed.",
                         platform::MessageIcon::Exclamation);
    LmbbCloseAllFiles(host);
    return false;
}

} // namespace

ProjectShared& Project()
{
    return projectShared;
}

bool ParseProjectFile(AppHost& host)
{
    support::TraceScope trace(Log.LogTraceApp, "ParseProjectFile");
    FileSetShared& files = FileSet();
    if (files.UBound() < 1)
        return false;
    // Step 1: the set holds the project file alone, the window starts empty.
    files.yFile.resize(2);
    const std::string projectFile = files.yFile[1];
    ProjectShared& project = Project();
    project.ProjectLines.assign(1, std::string());
    project.LaterLanguage = false;
    ProjectWindowView* window = project.Window;
    if (window != nullptr)
        window->load();
    ListWidths widths;
    int refused = 0;
    std::vector<std::string> skippedKinds;
    const bool group = engine::IsProjectGroupName(projectFile);

    // Step 2: the project is read on its own, never through the input file of earlier reading.
    App().InputFile.reset();
    engine::SourceFile file;
    try {
        file = engine::SourceFile::open(projectFile);
    } catch (const support::PlatformError& error) {
        support::LobWrite("VBErr=" + support::n(error.number) + " " + error.text);
        return notProcessed(host, projectFile);
    }

    // Step 3: every line, the last one included. The members are entries 2 on.
    engine::ProjectMemberResolver resolver(projectFile);
    FileNameIndex known(files, 2);
    while (!file.atEnd() && project.ProjectLines.size() <= MaxProjectLines) {
        engine::ProjectLine line = engine::ClassifyProjectLine(file.readLine());
        if (project.ProjectLines.size() == 1)
            project.LaterLanguage = group || engine::StartsLaterProject(line.Text);
        if (group && line.Kind != engine::ProjectLineKind::Project)
            line.Kind = engine::ProjectLineKind::Other; // a group names its projects only
        project.ProjectLines.push_back(line.Text);
        switch (line.Kind) {
        case engine::ProjectLineKind::CustomControl:
            addItem(window, widths, ProjectList::CustomControls, line.Text, 0);
            break;
        case engine::ProjectLineKind::CodeForm:
            if (const int16_t which = acceptMember(resolver.resolve(line.Member), known)) {
                addItem(window, widths, ProjectList::CodeFormFiles, line.Member, which);
            } else {
                ++refused;
                addItem(window, widths, ProjectList::MiscOther, line.Text, 0);
            }
            break;
        case engine::ProjectLineKind::Project:
            // A group's project: its members join the list, each under its own name.
            if (group) {
                addItem(window, widths, ProjectList::MiscOther, line.Text, 0);
                for (const std::string& member : groupProjectMembers(projectFile, line.Member)) {
                    if (const int16_t which = acceptMember(member, known))
                        addItem(window, widths, ProjectList::CodeFormFiles, member, which);
                    else
                        ++refused;
                }
                break;
            }
            addItem(window, widths, ProjectList::MiscOther, line.Text, 0);
            break;
        case engine::ProjectLineKind::NotSource:
            if (std::find(skippedKinds.begin(), skippedKinds.end(), line.Key) == skippedKinds.end())
                skippedKinds.push_back(line.Key);
            addItem(window, widths, ProjectList::MiscOther, line.Text, 0);
            break;
        case engine::ProjectLineKind::Other:
            addItem(window, widths, ProjectList::MiscOther, line.Text, 0);
            break;
        }
    }

    // Steps 4 and 5: the messages.
    if (project.ProjectLines.size() == 1)
        return notProcessed(host, projectFile);
    project.RefusedFiles = refused;
    if (refused > 0)
        refusedMessage(refused);
    if (!skippedKinds.empty())
        skippedMessage(skippedKinds);

    // Steps 6 to 9: the window (Window / Project Window follows ProjectOpen in the enabling rules).
    if (window != nullptr) {
        window->setCaption("Project File - " + projectFile);
        const bool members = files.UBound() > 1;
        window->setOKEnabled(members);
        if (members)
            window->selectFirstItem(ProjectList::CodeFormFiles);
        else
            window->addItem(ProjectList::CodeFormFiles, NoCodeFormFilesText, 0);
        for (const ProjectList list : {ProjectList::CodeFormFiles, ProjectList::CustomControls, ProjectList::MiscOther})
            window->setHorizontalExtent(list, widths.extent(list));
        window->show();
    }
    return true;
}

void ShowProjectMember(AppHost& host, int16_t FileIndex, const std::string& FileName)
{
    support::TraceScope trace(Log.LogTraceApp, "ShowProjectMember");
    const FileSetShared& files = FileSet();
    if (FileIndex < 1 || FileName.empty())
        return; // "<none>" names no file
    int16_t which = FileIndex;
    if (which > files.UBound() || files.yFile[static_cast<size_t>(which)] != FileName) {
        FindFileName(FileName, which);
        support::Status = 0;
        if (which < 1 || which > files.UBound())
            return;
    }
    LmbbProcessFile(host, which);
    host.enableControls();
}

} // namespace lumbra::documents
