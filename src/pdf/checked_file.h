// Files written whole or not at all: the bytes go to a fresh temporary file in
// the target's folder (made with O_EXCL, so a planted link is never followed),
// every write is checked, the file is synced and renamed onto its final name,
// and the folder synced (now, or by the caller once for many files). On failure
// the temporary file is removed and nothing else changes.
#pragma once

#include <string>
#include <string_view>

namespace lumbra::pdf {

// Writes data as the file `path`. Throws support::PlatformError 482 whose text
// names the file and the reason ("/out/A.BAS.pdf: No space left on device").
// With syncFolder false the rename is left for the caller's SyncFolder: the
// file is whole either way, only the new name may be lost in a power failure
// until then.
void WriteFileWhole(const std::string& path, std::string_view data, bool syncFolder = true);

// Makes the folder's entries durable (a rename into it); a file system that
// cannot sync a folder is passed over.
void SyncFolder(const std::string& folder);

// The temporary name a process uses for `path`: "<path>.<pid>-<n>.part".
std::string TemporaryNameFor(const std::string& path, long processId, int attempt);

// Removes the temporary files in `folder` left by runs whose process is gone;
// returns how many were removed. A folder that cannot be read removes nothing.
int RemoveStaleTemporaries(const std::string& folder);

// Makes the folder and its parents; throws 482 naming the folder and the
// reason (it is a file, it cannot be made).
void MakeFolder(const std::string& folder);

} // namespace lumbra::pdf
