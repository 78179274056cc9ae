/*
 * Reads and writes single settings keys in the profile file named by the shared settings state.
 * Reads go straight to the profile calls, while every write is passed as a lambda to guarded,
 * which swallows a refused write after at most one message. textRead and logicalRead can also
 * write, so merely loading a setting may change the file or raise that message.
 */
#include "documents/settings_io.h"

#include "documents/settings_records.h"
#include "platform/profile_file.h"
#include "support/inifile.h"
#include "support/messages.h"
#include "support/status.h"

#include <functional>

namespace lumbra::documents::settings_io {

namespace {

const std::string& fileName()
{
    return Settings().SettingsFileName;
}

// Runs one write; a refused write tells the user once and the program goes on.
void guarded(const std::function<void()>& write)
{
    // Taken before the write because a failing call changes both globals, and a swallowed failure
    // must look to callers as if nothing had happened.
    const int16_t status = support::Status;
    const int16_t reason = support::Reason;
    try {
        write();
    } catch (const support::ApplicationError&) {
        // Other application errors travel on with their own Status and Reason, so the saved pair
        // is put back only after this test.
        if (support::Status != support::StatusProfileWriteFailed)
            throw;
        support::Status = status;
        support::Reason = reason;
        SettingsState& settings = Settings();
        if (settings.WriteFailureReported)
            return;
        settings.WriteFailureReported = true;
        const std::string problem = support::IfbWriteProblem();
        support::ShowMessage("The settings file " + platform::resolveProfilePath(fileName()) + " cannot be written." +
                                 support::LineBreak +
                                 (problem.empty() ? "" : "(" + problem + ")" + support::LineBreak) +
                                 "Settings changed in this session will not be kept.",
                             platform::MessageIcon::Exclamation);
    }
}

} // namespace

std::string textRead(const std::string& section, const std::string& key, const std::string& defaultValue)
{
    std::string value;
    support::IfbGetStringPrivate(section, key, "", value, fileName());
    // A key that is present but empty counts as missing, so an empty value cannot override a
    // non-empty default. The default is returned even when its write is refused.
    if (value.empty()) {
        value = defaultValue;
        store(section, key, value);
    }
    return value;
}

bool logicalRead(const std::string& section, const std::string& key, bool defaultValue, WriteBack rule)
{
    const bool value = support::IfbGetLogicalPrivate(section, key, defaultValue, fileName());
    // The rule tests the value read, not whether the key was there: under WhenTrue a missing key
    // with a true default is written, while a stored No is left alone.
    if (rule == WriteBack::Always || (rule == WriteBack::WhenTrue && value) || (rule == WriteBack::WhenFalse && !value))
        storeLogical(section, key, value);
    return value;
}

std::vector<std::string> wordsRead(const std::string& section, const std::string& key, const std::string& defaultValue)
{
    std::vector<std::string> words;
    support::IfbGetWordsPrivate(section, key, defaultValue, words, fileName());
    return words;
}

void store(const std::string& section, const std::string& key, const std::string& value)
{
    guarded([&] { support::IfbWriteStringPrivate(section, key, value, fileName()); });
}

void storeLogical(const std::string& section, const std::string& key, bool value)
{
    guarded([&] { support::IfbWriteLogicalPrivate(section, key, value, fileName()); });
}

void storeWords(const std::string& section, const std::string& key, const std::vector<std::string>& words)
{
    guarded([&] { support::IfbWriteWordsPrivate(section, key, words, fileName()); });
}

void endWrites()
{
    guarded([] { support::IfbEndWrites(); });
}

void reportUnreadableFile()
{
    const std::string problem = support::IfbPrivateReadProblem(fileName());
    SettingsState& settings = Settings();
    // guarded sets the same flag, so a refused write reported earlier also suppresses this
    // message.
    if (problem.empty() || settings.WriteFailureReported)
        return;
    settings.WriteFailureReported = true;
    support::ShowMessage("The settings file " + platform::resolveProfilePath(fileName()) + " cannot be read." +
                             support::LineBreak + "(" + problem + ")" + support::LineBreak +
                             "The built-in settings are in use, and the file is left as it is.",
                         platform::MessageIcon::Exclamation);
}

} // namespace lumbra::documents::settings_io
