// One libFuzzer target for everything that reads outside bytes. Each input is
// read as:
//  - source: dialect detection on the open file, then what --text does, in
//    the detected dialect (any, by the input's length, when it names
//    none). Checks the store's structure, that the output keeps every byte of
//    every record apart from the white space at its start (and the blanks
//    before a continuation mark), and that re-indenting it changes nothing;
//  - the screen layout of its first records on the recording surface: every
//    byte of a record that is not a blank reaches the picture, in order;
//  - a project file, through the project reader of the window and --text;
//  - a settings file: parsed, a key written and read back, every other line kept.
// Stores are made once and reused: building one costs more than most inputs.
// A short form for repeated text (below) lets small inputs reach the limits.
#include "fuzz_checks.h"

#include "engine/basiclan.h"
#include "engine/dialect.h"
#include "engine/state.h"
#include "engine/text_mode.h"
#include "platform/services.h"
#include "support/status.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace {

using namespace lumbra;

// Reading errors are shown in a message box; here nobody looks at them.
class SilentMessages : public platform::MessageService {
public:
    platform::MessageAnswer show(const platform::MessageRequest& request) override
    {
        return platform::defaultAnswer(request);
    }
};

SilentMessages silent;
engine::SourceStore firstStore;
engine::SourceStore secondStore;

// Keeps what is written up to a limit, then refuses more: deep nesting makes
// text that grows with the square of the input, which would slow the run.
class CappedText : public std::streambuf {
public:
    static constexpr size_t Limit = 4 * 1024 * 1024;
    std::string text;
    bool cut = false;

protected:
    int_type overflow(int_type c) override
    {
        const char one = traits_type::to_char_type(c);
        return xsputn(&one, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override
    {
        if (text.size() + static_cast<size_t>(size) > Limit) {
            cut = true;
            return 0;
        }
        text.append(data, static_cast<size_t>(size));
        return size;
    }
};

// --text on the file in one dialect: the text, whether every record was read
// and whether the text was cut at the limit.
struct Reindented {
    std::string text;
    bool complete = false;
    bool cut = false;
};

Reindented reindent(engine::SourceFile& file, const std::string& dialect, engine::SourceStore& store)
{
    CappedText buffer;
    std::ostream out(&buffer);
    Reindented result;
    result.complete = engine::ReindentSource(file, dialect, store, out);
    support::Status = support::Reason = 0;
    result.text = std::move(buffer.text);
    result.cut = buffer.cut;
    return result;
}

void checkSource(const std::string& bytes, bool large)
{
    engine::SourceFile file = engine::SourceFile::fromBytes(bytes, "fuzz.bas");
    std::string detected;
    engine::ValidateOpenedFile(file, detected);
    fuzz::checkDetection(file, detected);
    support::Status = support::Reason = 0;

    // A file that names no dialect is read in any, as the input's length has it: one reading an input.
    const auto dialects = engine::Dialects();
    const std::string dialect =
        engine::IsDialectCode(detected) ? detected : std::string(dialects[bytes.size() % dialects.size()].Code);
    const Reindented once = reindent(file, dialect, firstStore);
    fuzz::checkStore(firstStore);
    fuzz::checkBytesKept(bytes, once.text, once.cut, firstStore);
    if (!large)
        fuzz::checkLayout(firstStore);
    // Stability is a matter of statements, not of limits: repeated text skips it.
    if (once.complete && !once.cut && !large) {
        engine::SourceFile again = engine::SourceFile::fromBytes(once.text);
        const Reindented twice = reindent(again, dialect, secondStore);
        if (twice.complete && twice.text != once.text)
            fuzz::fail("re-indenting the re-indented text changed it");
    }
}

void release(engine::Token& token)
{
    std::string().swap(token.Text);
    std::string().swap(token.LeadingSpace);
}

// Gives back what the input's tokens hold: memory an input leaves behind sets
// off libFuzzer's leak search, which scans the whole heap.
void releaseMemory()
{
    for (engine::SourceStore* store : {&firstStore, &secondStore}) {
        const size_t filled = std::min(store->Tokens.size(), static_cast<size_t>(store->TokenCount) + 2);
        for (size_t t = 0; t < filled; ++t)
            release(store->Tokens[t]);
    }
    for (engine::Token& token : engine::Bab.Scratch)
        release(token);
}

// An input "\xFFx", a count n (two bytes, low first) and a body stands for
// the body n times: how a small input reaches the reader's limits (2048
// characters a record, 32765 records, 32766 tokens) while most inputs stay
// small and fast.
bool isRepeatForm(const uint8_t* data, size_t size)
{
    return size >= 5 && data[0] == 0xFF && data[1] == 'x';
}

std::string expanded(const uint8_t* data, size_t size)
{
    constexpr size_t MaxExpanded = 68 * 1024; // room for 32767 tokens of two bytes
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!isRepeatForm(data, size))
        return bytes;
    const size_t count = data[2] | static_cast<size_t>(data[3]) << 8;
    const std::string body = bytes.substr(4);
    bytes.clear();
    for (size_t k = 0; k < count && bytes.size() + body.size() <= MaxExpanded; ++k)
        bytes += body;
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::services().messages = &silent;
    engine::BabInit(LUMBRA_DATA_DIR "/BASICLAN.KEY");
    support::Status = support::Reason = 0;
    fuzz::setUpLayout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes = expanded(data, size);
    // Repeated text is for the reader's limits; projects and settings have none to reach.
    const bool repeated = isRepeatForm(data, size);
    checkSource(bytes, repeated);
    if (!repeated) {
        fuzz::checkProjectMembers(bytes);
        fuzz::checkSettingsRoundTrip(bytes);
    }
    releaseMemory();
    return 0;
}
