// Settings-file access: string, yes/no and word-list values read from WIN.INI
// and from a private settings file, and written to the private file, through the
// installed platform::ProfileService. Every transaction can be traced to the log
// (category LogIniFile).
#pragma once

#include <string>
#include <vector>

namespace lumbra::support {

// Values longer than this come back cut to it.
inline constexpr std::size_t IfbValueCapacity = 500;

void IfbInit();

void IfbGetString(const std::string& app, const std::string& key, const std::string& defaultValue, std::string& value);
void IfbGetStringPrivate(const std::string& app, const std::string& key, const std::string& defaultValue,
                         std::string& value, const std::string& fileName);

// False only for "NO" or "0" (trimmed, any case); every other text, the empty one included, is true.
bool IfbGetLogical(const std::string& app, const std::string& key, bool defaultValue);
bool IfbGetLogicalPrivate(const std::string& app, const std::string& key, bool defaultValue,
                          const std::string& fileName);

// Words[0] is the first word; there is always at least one, empty for an empty value.
// The words are split by StbExtractAllWords, so StbInit must have run.
void IfbGetWords(const std::string& app, const std::string& key, const std::string& defaultValue,
                 std::vector<std::string>& words);
void IfbGetWordsPrivate(const std::string& app, const std::string& key, const std::string& defaultValue,
                        std::vector<std::string>& words, const std::string& fileName);

// Writers raise ApplicationError with StatusProfileWriteFailed when the file cannot be written.
void IfbWriteStringPrivate(const std::string& app, const std::string& key, const std::string& value,
                           const std::string& fileName);
void IfbWriteLogicalPrivate(const std::string& app, const std::string& key, bool value, const std::string& fileName);
void IfbWriteWordsPrivate(const std::string& app, const std::string& key, const std::vector<std::string>& words,
                          const std::string& fileName);

// Writes between IfbBeginWrites and its IfbEndWrites are collected and made to
// the file at once by the outermost IfbEndWrites (the calls nest). IfbEndWrites
// raises ApplicationError with StatusProfileWriteFailed when they could not be made.
void IfbBeginWrites();
void IfbEndWrites();

// Why the private file exists but cannot be read; empty when it can be read or does not exist.
std::string IfbPrivateReadProblem(const std::string& fileName);
// Why the last refused write was refused; empty when not known.
std::string IfbWriteProblem();

// The yes/no reading rule on its own.
bool IfbIsTrueText(const std::string& text);

// Returns the module to its state before IfbInit (tests start from a clean module).
void IfbReset();

} // namespace lumbra::support
