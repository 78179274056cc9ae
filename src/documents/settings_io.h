// Reading and writing single settings keys for the settings store, in the
// store's forms. Every key goes to Settings().SettingsFileName.
#pragma once

#include <string>
#include <vector>

namespace lumbra::documents::settings_io {

enum class WriteBack { Never, WhenTrue, WhenFalse, Always };

// Reads with an empty default; an empty value takes the default, which is written.
std::string textRead(const std::string& section, const std::string& key, const std::string& defaultValue);
// A yes/no read, written back as the rule says.
bool logicalRead(const std::string& section, const std::string& key, bool defaultValue, WriteBack rule);
// Words[0] is the first word; at least one.
std::vector<std::string> wordsRead(const std::string& section, const std::string& key,
                                   const std::string& defaultValue = "");

// The writers. A refused write is reported once per session (see settings.h)
// and leaves Status and Reason as they were before the write.
void store(const std::string& section, const std::string& key, const std::string& value);
void storeLogical(const std::string& section, const std::string& key, bool value);
void storeWords(const std::string& section, const std::string& key, const std::vector<std::string>& words);

// Makes the writes collected since the matching IfbBeginWrites; a refusal is reported as above.
void endWrites();

// When the settings file exists but cannot be read: tells the user once, and
// every later refused write stays silent (the file is never written then).
void reportUnreadableFile();

} // namespace lumbra::documents::settings_io
