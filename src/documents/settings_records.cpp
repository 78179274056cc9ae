/*
 * Holds the one settings object that Settings() hands out by reference, its element names filled
 * in at construction.
 */
#include "documents/settings_records.h"

namespace lumbra::documents {

namespace {
SettingsState settingsState;
} // namespace

SettingsState::SettingsState()
{
    for (int element = 1; element <= ElementCount; ++element)
        Elements[element].Name = ElementName(element);
}

SettingsState& Settings()
{
    return settingsState;
}

} // namespace lumbra::documents
