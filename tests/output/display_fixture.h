// The screen display's test set-up: the recording surfaces of OutputTest, the
// navigation doubles as the main window's list, label, scroll bar and host,
// and a file opened from bytes as the shown file.
#pragma once

#include "output_fixture.h"

#include "doubles/message_sink.h"
#include "doubles/navigation_doubles.h"

#include "documents/app_state.h"
#include "documents/file_set.h"
#include "documents/reading_driver.h"
#include "engine/basiclan.h"
#include "engine/sourcefile.h"
#include "output/display.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

namespace lumbra::testing {

class DisplayTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        output::Output().Source = nullptr; // the shown file's store
        engine::BabEnd();
        engine::BabInit(std::string(LUMBRA_DATA_DIR) + "/BASICLAN.KEY");
        documents::App() = documents::AppShared{};
        documents::FileSet().clear();
        documents::Reading() = documents::ReadingShared{};
        documents::Reading().ProcList = &list;
        documents::Reading().RecordLabel = &label;
        documents::Reading().ScrollBar = &bar;
        documents::Reading().Host = &host;
        output::Display() = output::DisplayShared{};
        output::InstallReadingHooks();
        measure();
    }
    void TearDown() override
    {
        output::Display() = output::DisplayShared{};
        documents::Reading() = documents::ReadingShared{};
        documents::App() = documents::AppShared{};
        documents::FileSet().clear();
        OutputTest::TearDown();
    }

    // The text becomes the shown file, as opening a file makes it.
    void open(const std::string& text, const std::string& dialect = "3")
    {
        documents::FileSet().clear();
        documents::FileSet().yFile.push_back("/tmp/SHOWN.BAS");
        documents::FileSet().CurrentFile = 1;
        engine::BabInitFile(documents::App().Store, dialect);
        documents::App().InputFile = engine::SourceFile::fromBytes(text);
        documents::ResetProcedureIndex();
        output::ResetDisplayForNewFile();
    }
    static std::string lines(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += "X = " +
                    std::string(i < 10     ? "000"
                                : i < 100  ? "00"
                                : i < 1000 ? "0"
                                           : "") +
                    std::to_string(i) + "\r\n"; // equal lengths: the estimate can be checked
        return text;
    }
    int16_t showFrom(int16_t record)
    {
        display.script.clear();
        output::LmbbDisplayFile(record);
        return record;
    }
    // The script lines of the given kinds drawn since the picture was last cleared: what the screen shows.
    std::vector<std::string> shown(std::initializer_list<std::string_view> words) const
    {
        std::vector<std::string> lines;
        for (const std::string& s : display.script) {
            if (s == "clear")
                lines.clear();
            else if (std::any_of(words.begin(), words.end(), [&s](std::string_view word) {
                         return s.size() > word.size() && s.compare(0, word.size(), word) == 0 && s[word.size()] == ' ';
                     }))
                lines.push_back(s);
        }
        return lines;
    }
    // Page Down as the main window does it: a large step on; reaching the maximum asks for the last screenful.
    int16_t pageDown()
    {
        const int16_t target = static_cast<int16_t>(std::min<int32_t>(bar.val + bar.large, bar.max));
        return showFrom(target == bar.max ? -1 : target);
    }
    static const documents::ReadingShared& reading() { return documents::Reading(); }

    ProcListDouble list;
    RecordLabelDouble label;
    ScrollBarDouble bar;
    NavigationHostDouble host;
    MessageSink sink;
};

} // namespace lumbra::testing
