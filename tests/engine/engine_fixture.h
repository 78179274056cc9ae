// Shared set-up for the engine tests: a freshly initialised engine with the
// shipped keyword file, a message sink, and helpers that read a text.
#pragma once

#include "doubles/message_sink.h"
#include "engine/basiclan.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbra::testing {

inline std::string shippedKeyWordFile()
{
    return std::string(LUMBRA_DATA_DIR) + "/BASICLAN.KEY";
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::BabEnd();
        engine::BabInit(shippedKeyWordFile());
        support::Status = 0;
        support::Reason = 0;
    }
    void TearDown() override { engine::Bab.FixUpTrapsEnabled = false; }

    // Reads a whole text in a dialect; returns whether reading went to the end.
    bool read(const std::string& text, const std::string& dialect = "3")
    {
        engine::BabInitFile(store, dialect);
        file = engine::SourceFile::fromBytes(text);
        return engine::BabParseFile(file, store);
    }

    // Records read from the file, the end-of-file record left out.
    int realRecords() const
    {
        const int count = store.RecordCount;
        return count > 0 && engine::isEndOfFileRecord(store.Records[static_cast<size_t>(count)]) ? count - 1 : count;
    }

    std::vector<int> indents() const
    {
        std::vector<int> levels;
        for (int r = 1; r <= realRecords(); ++r)
            levels.push_back(store.Records[static_cast<size_t>(r)].Indent);
        return levels;
    }

    // LeadingSpace and Text of every token of record r, joined.
    std::string joined(int r) const
    {
        const engine::Record& rec = store.Records[static_cast<size_t>(r)];
        std::string text;
        for (int t = rec.FirstToken; t <= rec.LastToken && t > 0; ++t)
            text += token(t).LeadingSpace + token(t).Text;
        return text;
    }

    std::vector<std::string> texts(int r) const
    {
        const engine::Record& rec = store.Records[static_cast<size_t>(r)];
        std::vector<std::string> result;
        for (int t = rec.FirstToken; t <= rec.LastToken && t > 0; ++t)
            result.push_back(token(t).Text);
        return result;
    }

    const engine::Token& token(int t) const { return store.Tokens[static_cast<size_t>(t)]; }
    const engine::Statement& statement(int s) const { return store.Statements[static_cast<size_t>(s)]; }
    const engine::Record& record(int r) const { return store.Records[static_cast<size_t>(r)]; }
    // The first statement that begins in record r.
    const engine::Statement& statementOf(int r) const { return statement(record(r).FirstStatement); }

    MessageSink sink;
    engine::SourceStore store;
    engine::SourceFile file;
};

} // namespace lumbra::testing
