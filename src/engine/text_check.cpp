#include "engine/text_check.h"

#include "engine/project_members.h"
#include "engine/text_mode.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace lumbra::engine {
namespace {

constexpr int CheckFoundChanges = 1;
constexpr int CheckFailed = 2;
constexpr int InPlaceFailed = 1;

// The re-indented text of one source file and the bytes it was made from;
// nothing when the file could not be read whole (the reason is on err).
struct Reindented {
    std::string original;
    std::string text;
};

// True when a and b hold the same text once blanks, tabs and line ends are
// left out: re-indenting moves only those, so anything else means the reading
// lost or changed part of the file, and it must not be written back.
bool sameWithoutBlanks(const std::string& a, const std::string& b)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        while (i < a.size() && blank(a[i]))
            ++i;
        while (j < b.size() && blank(b[j]))
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a[i++] != b[j++])
            return false;
    }
}

std::optional<Reindented> reindentWhole(const std::string& path, const std::string& dialectChoice, std::ostream& err,
                                        bool laterProject)
{
    std::optional<SourceFile> file = OpenTextSource(path, err);
    if (!file)
        return std::nullopt;
    // A binary file is refused even in a forced dialect: its bytes are not lines to re-indent.
    std::string dialect = TextDialect(*file, "", laterProject);
    if (!dialect.empty() && !dialectChoice.empty())
        dialect = dialectChoice;
    if (dialect.empty()) {
        err << "lmbr: " << path << ": not processed\n";
        return std::nullopt;
    }
    SourceStore store;
    std::ostringstream out;
    if (!ReindentSource(*file, dialect, store, out)) {
        err << "lmbr: " << path << ": not read to its end, left as it is\n";
        return std::nullopt;
    }
    Reindented result{file->bytes(), std::move(out).str()};
    if (!sameWithoutBlanks(result.original, result.text)) {
        err << "lmbr: " << path << ": re-indenting would change more than blanks, left as it is\n";
        return std::nullopt;
    }
    return result;
}

void checkSource(const std::string& path, const std::string& dialectChoice, TextCheckMode mode,
                 TextCheckTally& tally, std::ostream& err, bool laterProject = false)
{
    if (mode == TextCheckMode::InPlace && (path == "-" || path == "/dev/stdin")) {
        err << "lmbr: " << path << ": standard input cannot be rewritten in place\n";
        tally.Failed = true;
        return;
    }
    const std::optional<Reindented> result = reindentWhole(path, dialectChoice, err, laterProject);
    if (!result) {
        tally.Failed = true;
        return;
    }
    if (result->text == result->original)
        return;
    if (mode == TextCheckMode::Check) {
        err << "lmbr: " << path << ": would be re-indented\n";
        tally.Changed = true;
    } else if (ReplaceFileText(path, result->text, err)) {
        tally.Changed = true;
    } else {
        tally.Failed = true;
    }
}

void checkFile(const std::string& path, const std::string& dialectChoice, TextCheckMode mode,
               TextCheckTally& tally, std::ostream& err)
{
    if (!IsProjectFileName(path)) {
        checkSource(path, dialectChoice, mode, tally, err);
        return;
    }
    std::vector<std::string> members;
    try {
        members = ProjectMemberFiles(path);
    } catch (const SourceFileError& e) {
        err << "lmbr: " << path << ": " << e.text << ": " << e.reason << '\n';
        tally.Failed = true;
        return;
    }
    const bool later = IsLaterLanguageProject(path);
    for (const std::string& member : members) {
        std::error_code ec;
        if (!std::filesystem::exists(member, ec)) {
            err << "lmbr: " << path << ": member file not found: " << member << '\n';
            tally.Failed = true;
            continue;
        }
        checkSource(member, dialectChoice, mode, tally, err, later);
    }
}

// Writes all of text to fd; false with errno set when a write failed.
bool writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t size = text.size();
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

void CheckReindented(const std::string& path, const std::string& dialectChoice, TextCheckMode mode,
                     TextCheckTally& tally, std::ostream& err)
{
    const bool finished = GuardTextFile(path, err, [&] {
        checkFile(path, dialectChoice, mode, tally, err);
        return true;
    });
    if (!finished)
        tally.Failed = true;  // stopped by an internal or platform error, reported on err
}

int TextCheckStatus(TextCheckMode mode, const TextCheckTally& tally)
{
    if (mode == TextCheckMode::InPlace)
        return tally.Failed ? InPlaceFailed : 0;
    if (tally.Failed)
        return CheckFailed;
    return tally.Changed ? CheckFoundChanges : 0;
}

bool ReplaceFileText(const std::string& path, const std::string& text, std::ostream& err)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Through a symbolic link the file it names is replaced, not the link.
    const fs::path target = fs::is_symlink(path, ec) ? fs::canonical(path, ec) : fs::path(path);
    struct stat info {};
    if (ec || ::stat(target.c_str(), &info) != 0) {
        err << "lmbr: " << path << ": not rewritten: " << (ec ? ec.message() : std::strerror(errno)) << '\n';
        return false;
    }
    // A file without write permission is one the user keeps from being changed
    // (a source-control checkout marks files so): it is left as it is.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0) {
        err << "lmbr: " << path << ": not rewritten: the file is read-only\n";
        return false;
    }
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".lmbr-XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        err << "lmbr: " << path << ": not rewritten: no temporary file beside it: " << std::strerror(errno) << '\n';
        return false;
    }
    // The owner is kept where the system lets us (as the superuser); the mode always.
    [[maybe_unused]] const int owned = ::fchown(fd, info.st_uid, info.st_gid);
    bool ok = writeAll(fd, text) && ::fchmod(fd, info.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        err << "lmbr: " << path << ": not rewritten: " << std::strerror(error) << '\n';
    }
    return ok;
}

}  // namespace lumbra::engine
