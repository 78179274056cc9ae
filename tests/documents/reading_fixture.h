// The shown file read on demand through the reading driver, with the
// navigation controls as doubles and the message sink.
#pragma once

#include "doubles/message_sink.h"
#include "doubles/navigation_doubles.h"

#include "documents/app_state.h"
#include "documents/reading_driver.h"
#include "documents/settings_records.h"
#include "engine/basiclan.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumbra::testing {

using documents::App;
using documents::Reading;

// Points the reading driver's shared state at doubles owned by the fixture. A test calls open with
// the text and then readAll, and checks the result through entries, recordCount and the doubles.
class ReadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ends what an earlier test left in the engine before the keyword file is loaded again.
        engine::BabEnd();
        engine::BabInit(std::string(LUMBRA_DATA_DIR) + "/BASICLAN.KEY");
        documents::Settings() = documents::SettingsState{};
        App() = documents::AppShared{};
        Reading() = documents::ReadingShared{};
        Reading().ProcList = &list;
        Reading().RecordLabel = &label;
        Reading().ScrollBar = &bar;
        Reading().Host = &host;
        support::Status = support::Reason = 0;
    }
    void TearDown() override
    {
        // The shared state outlives the fixture, so its pointers to the doubles are dropped before
        // those members are destroyed.
        Reading() = documents::ReadingShared{};
        App() = documents::AppShared{};
        documents::Settings() = documents::SettingsState{};
        support::Status = support::Reason = 0;
    }

    // Makes the text the shown file, read on demand from its start.
    void open(const std::string& text, const std::string& dialect = "3")
    {
        // The order matters: BabInitFile prepares the new store for the dialect, so the store has
        // to be replaced first. The procedure index is reset last, so that no entry of an earlier
        // text remains.
        App().Store = engine::SourceStore{};
        engine::BabInitFile(App().Store, dialect);
        App().InputFile = engine::SourceFile::fromBytes(text);
        documents::ResetProcedureIndex();
    }
    int16_t readAll()
    {
        // Returned as the call leaves it, so -1 means that no target was set.
        int16_t target = -1;
        documents::LmbbParseRecord(target, &label);
        return target;
    }
    std::vector<std::pair<std::string, int>> entries() const
    {
        std::vector<std::pair<std::string, int>> found;
        for (const documents::ProcEntry& entry : Reading().vLmbProc)
            found.emplace_back(entry.Name, entry.Record);
        return found;
    }
    static int16_t recordCount() { return App().Store.RecordCount; }

    ProcListDouble list;
    RecordLabelDouble label;
    ScrollBarDouble bar;
    NavigationHostDouble host;
    MessageSink sink;
};

} // namespace lumbra::testing
