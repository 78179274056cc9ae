// Feeds arbitrary bytes through the reader, the tokenizer and the statement
// analysis in both dialects, checks the store's invariants on the way, and
// checks that re-indenting the re-indented text changes nothing.
#include "engine/basiclan.h"
#include "engine/text_mode.h"
#include "platform/services.h"
#include "support/status.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace lumbra;

// Reading errors are shown in a message box; here nobody looks at them.
class SilentMessages : public platform::MessageService {
public:
    // Answers at once with the request's default, so a run never waits for a user.
    platform::MessageAnswer show(const platform::MessageRequest& request) override
    {
        return platform::defaultAnswer(request);
    }
};

SilentMessages silent;

// Aborting makes the fuzzer treat the input as a crash and keep it.
[[noreturn]] void fail(const char* what, int record)
{
    std::fprintf(stderr, "invariant broken: %s (record %d)\n", what, record);
    std::abort();
}

void check(const engine::SourceStore& store)
{
    if (store.TokenCount < 0 || store.TokenCount > engine::MaxTokens)
        fail("token count out of range", 0);
    // Tokens are numbered from 1, and the records must divide them up without gap or overlap:
    // after a record with tokens 1 to 3 the next has to start at 4. A record therefore holds at
    // least one token, even for a blank line.
    int32_t nextToken = 1;
    for (int32_t r = 1; r <= store.RecordCount; ++r) {
        const engine::Record& record = store.Records.at(r);
        if (engine::isEndOfFileRecord(record)) {
            if (r != store.RecordCount)
                fail("end-of-file record before the last", r);
            break;
        }
        if (record.FirstToken != nextToken || record.LastToken < record.FirstToken ||
            record.LastToken > store.TokenCount)
            fail("tokens of a record not contiguous", r);
        if (record.Indent < 0)
            fail("negative indentation", r);
        if (record.TiedTo != 0 && (record.TiedTo <= r || record.TiedTo > store.RecordCount))
            fail("comment tied to a record that does not follow it", r);
        nextToken = record.LastToken + 1;
    }
    for (int32_t s = 1; s <= store.StatementCount; ++s) {
        const engine::Statement& st = store.Statements.at(s);
        if (st.FirstToken < 1 || st.LastToken < st.FirstToken || st.LastToken > store.TokenCount)
            fail("statement outside the tokens", s);
        // Unlike records, statements may leave tokens out between them: 1 to 3 followed by 5 to 8
        // passes, followed by 3 to 8 fails.
        if (s > 1 && st.FirstToken <= store.Statements.at(s - 1).LastToken)
            fail("statements overlap", s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The service keeps a pointer, so the object it points to is a global. It is installed before
    // the engine is initialised, which could already report something.
    platform::services().messages = &silent;
    engine::BabInit(LUMBRA_DATA_DIR "/BASICLAN.KEY");
    support::Status = support::Reason = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* dialect : {"3", "4"}) {
        // A new store for each dialect, so the second pass starts without records from the first.
        engine::SourceStore store;
        engine::BabInitFile(store, dialect);
        engine::SourceFile file = engine::SourceFile::fromBytes(bytes, "fuzz.bas");
        // The result is ignored on purpose: a read that fails part of the way must still leave a
        // store that passes check().
        engine::BabParseFile(file, store);
        check(store);
        // These codes are global; a failed read must not carry over into the re-indenting or the
        // next input.
        support::Status = support::Reason = 0;

        std::string once;
        std::string twice;
        // The texts are compared only when both passes succeed; input that cannot be re-indented
        // is no failure.
        if (engine::ReindentText(bytes, dialect, once) && engine::ReindentText(once, dialect, twice) && once != twice)
            fail("re-indenting the re-indented text changed it", 0);
    }
    return 0;
}
