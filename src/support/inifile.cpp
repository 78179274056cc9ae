/*
 * Reads and writes settings through the installed profile service, with the logical and word-list
 * calls layered on the string calls. A read passes from IfbGetString or IfbGetStringPrivate
 * through the length cap and is then turned into a yes/no answer or split into words; a write is
 * first composed into one text and ends in IfbWriteStringPrivate. IfbInit must run before reads
 * and writes, which otherwise raise StatusNotInitialized. Transactions are logged before that
 * check, so a refused call still leaves its trace when LogIniFile is on.
 */
#include "support/inifile.h"

#include "config.h"
#include "platform/ascii.h"
#include "platform/services.h"
#include "support/logging.h"
#include "support/status.h"
#include "support/strings.h"

#include <algorithm>
#include <cctype>

namespace lumbra::support {

namespace {

constexpr const char* Identification = "inifile: Lumbra settings-file access " LUMBRA_VERSION;
constexpr const char* HeaderIdentification = "inifile.h: settings-file primitives " LUMBRA_VERSION;
constexpr const char* ServicesIdentification = "services.h: platform profile services " LUMBRA_VERSION;

struct IniFileModule {
    bool initialised = false;
};
IniFileModule module;

void requireInitialised()
{
    if (!module.initialised)
        RaiseStatus(StatusNotInitialized);
}

// For reading only: a missing service is raised as StatusProfileReadFailed with Reason -1. The
// write routines fetch the service themselves so that they can raise the write status or ignore
// its absence.
platform::ProfileService& profile()
{
    platform::ProfileService* service = platform::services().profile;
    if (service == nullptr)
        RaiseStatus(StatusProfileReadFailed, -1);
    return *service;
}

// Blanks only, as the file format trims them.
// The words of a value, first word at [0]; the string pieces keep theirs from [1].
std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    StbExtractAllWords(text, words);
    // StbExtractAllWords fills from [1], so dropping slot [0] moves the first word to the front.
    // erase needs a non-empty vector, so that slot must exist even when the text has no words.
    words.erase(words.begin());
    return words;
}

void logRead(const std::string& where, const std::string& app, const std::string& key, const std::string& defaultValue)
{
    // The bars around the value make leading and trailing blanks visible in the log.
    if (Log.LogIniFile)
        LobWrite(where + LineBreak + " App=" + app + " Key=" + key + " Default=|" + defaultValue + "|");
}

void logValue(const std::string& value)
{
    if (Log.LogIniFile)
        LobWrite(" Value=|" + value + "|");
}

// Counts bytes, not characters: 620 bytes come back as the first 500, and 500 stay untouched. Word
// lists are cut before they are split, so the last word can come back shortened.
std::string capped(std::string value)
{
    if (value.size() > IfbValueCapacity)
        value.resize(IfbValueCapacity);
    return value;
}

std::string logicalDefault(bool value)
{
    // Gives "-1" for true and " 0" for false. The blank that n puts before 0 does no harm, as
    // IfbIsTrueText trims it, so a default used in place of a stored value reads back as the same
    // bool.
    return n(value ? -1 : 0);
}

} // namespace

// A repeated call sets Status and returns without raising. The identification lines are written
// whatever the categories say, so LobInit has to run earlier for them to be kept.
void IfbInit()
{
    TraceScope trace(Log.LogTracePackage, "IfbInit");
    if (module.initialised) {
        Status = StatusAlreadyInitialized;
        return;
    }
    module.initialised = true;
    LobWrite(std::string(Identification) + LineBreak + HeaderIdentification + LineBreak + ServicesIdentification);
}

void IfbReset()
{
    module = IniFileModule{};
}

// " no " folds to "NO" and is false, while "Off" and "00" are true. The texts "Yes" and "No" from
// IfbWriteLogicalPrivate read back correctly under this rule.
bool IfbIsTrueText(const std::string& text)
{
    const std::string folded = platform::upperAscii(platform::trimmed(text, " "));
    return folded != "NO" && folded != "0";
}

void IfbGetString(const std::string& app, const std::string& key, const std::string& defaultValue, std::string& value)
{
    TraceScope trace(Log.LogTracePackage, "IfbGetString");
    logRead("Reading WIN.INI...", app, key, defaultValue);
    requireInitialised();
    // value is assigned only after the service has answered, so a raised error leaves the caller's
    // text unchanged.
    value = capped(profile().getProfileString(app, key, defaultValue));
    logValue(value);
}

void IfbGetStringPrivate(const std::string& app, const std::string& key, const std::string& defaultValue,
                         std::string& value, const std::string& fileName)
{
    TraceScope trace(Log.LogTracePackage, "IfbGetStringPrivate");
    logRead("Reading INI-file " + fileName + "...", app, key, defaultValue);
    requireInitialised();
    value = capped(profile().getPrivateProfileString(app, key, defaultValue, fileName));
    logValue(value);
}

bool IfbGetLogical(const std::string& app, const std::string& key, bool defaultValue)
{
    TraceScope trace(Log.LogTracePackage, "IfbGetLogical");
    if (Log.LogIniFile)
        LobWrite("Default=|" + logicalDefault(defaultValue) + "|");
    requireInitialised();
    std::string text;
    // The default travels as text, so stored and default values go through the same reading rule.
    // With tracing on, the log shows the text that was read and then the -1 or 0 made from it.
    IfbGetString(app, key, logicalDefault(defaultValue), text);
    const bool result = IfbIsTrueText(text);
    logValue(n(result ? -1 : 0));
    return result;
}

bool IfbGetLogicalPrivate(const std::string& app, const std::string& key, bool defaultValue,
                          const std::string& fileName)
{
    TraceScope trace(Log.LogTracePackage, "IfbGetLogicalPrivate");
    if (Log.LogIniFile)
        LobWrite("Default=|" + logicalDefault(defaultValue) + "|");
    requireInitialised();
    std::string text;
    IfbGetStringPrivate(app, key, logicalDefault(defaultValue), text, fileName);
    const bool result = IfbIsTrueText(text);
    logValue(n(result ? -1 : 0));
    return result;
}

void IfbGetWords(const std::string& app, const std::string& key, const std::string& defaultValue,
                 std::vector<std::string>& words)
{
    TraceScope trace(Log.LogTracePackage, "IfbGetWords");
    std::string text;
    // Does the initialised check for this routine too. Reading into a local text keeps the
    // caller's words intact if it raises.
    IfbGetString(app, key, defaultValue, text);
    words = splitWords(text);
}

void IfbGetWordsPrivate(const std::string& app, const std::string& key, const std::string& defaultValue,
                        std::vector<std::string>& words, const std::string& fileName)
{
    TraceScope trace(Log.LogTracePackage, "IfbGetWordsPrivate");
    std::string text;
    IfbGetStringPrivate(app, key, defaultValue, text, fileName);
    words = splitWords(text);
}

void IfbWriteStringPrivate(const std::string& app, const std::string& key, const std::string& value,
                           const std::string& fileName)
{
    TraceScope trace(Log.LogTracePackage, "IfbWriteStringPrivate");
    if (Log.LogIniFile)
        LobWrite("Writing INI-file " + fileName + "..." + LineBreak + " App=" + app + " Key=" + key + " Value=|" +
                 value + "|");
    requireInitialised();
    platform::ProfileService* service = platform::services().profile;
    // No service counts as a refused write, so a setting is never dropped silently. The stored
    // value loses its outer blanks, while the log line above shows it as passed in.
    if (service == nullptr ||
        !service->writePrivateProfileString(app, key, std::string(platform::trimmed(value, " ")), fileName))
        RaiseStatus(StatusProfileWriteFailed, 0);
}

void IfbWriteLogicalPrivate(const std::string& app, const std::string& key, bool value, const std::string& fileName)
{
    TraceScope trace(Log.LogTracePackage, "IfbWriteLogicalPrivate");
    IfbWriteStringPrivate(app, key, value ? "Yes" : "No", fileName);
}

void IfbWriteWordsPrivate(const std::string& app, const std::string& key, const std::vector<std::string>& words,
                          const std::string& fileName)
{
    TraceScope trace(Log.LogTracePackage, "IfbWriteWordsPrivate");
    std::string text;
    // {"A ", " B"} becomes "A B ", and IfbWriteStringPrivate trims the last blank to store "A B".
    // An empty list is written as an empty text.
    for (const std::string& word : words)
        text.append(platform::trimmed(word, " ")).append(" ");
    IfbWriteStringPrivate(app, key, text, fileName);
}

void IfbBeginWrites()
{
    TraceScope trace(Log.LogTracePackage, "IfbBeginWrites");
    requireInitialised();
    // A missing service is passed over here and in IfbEndWrites; the writes in between raise
    // StatusProfileWriteFailed themselves.
    if (platform::ProfileService* service = platform::services().profile)
        service->beginWrites();
}

void IfbEndWrites()
{
    TraceScope trace(Log.LogTracePackage, "IfbEndWrites");
    requireInitialised();
    platform::ProfileService* service = platform::services().profile;
    // Writes inside a group may have been accepted without reaching the file yet, so this result
    // must be checked as well as each single write.
    if (service != nullptr && !service->endWrites())
        RaiseStatus(StatusProfileWriteFailed, 0);
}

std::string IfbPrivateReadProblem(const std::string& fileName)
{
    TraceScope trace(Log.LogTracePackage, "IfbPrivateReadProblem");
    requireInitialised();
    // Raises StatusProfileReadFailed when no service is installed, so an empty answer always comes
    // from the service.
    return profile().readProblem(fileName);
}

// Needs no IfbInit and raises nothing, so it can be asked after a failed write without disturbing
// Status and Reason.
std::string IfbWriteProblem()
{
    platform::ProfileService* service = platform::services().profile;
    return service == nullptr ? std::string() : service->writeProblem();
}

} // namespace lumbra::support
