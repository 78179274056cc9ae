/*
 * Holds the application's two shared state objects and hands out references to the same instances.
 */
#include "documents/app_state.h"

#include "documents/file_set.h"

namespace lumbra::documents {

namespace {
AppShared appShared;
FileSetShared fileSetShared;
} // namespace

AppShared& App()
{
    return appShared;
}

FileSetShared& FileSet()
{
    return fileSetShared;
}

} // namespace lumbra::documents
