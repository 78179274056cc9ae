// Shared set-up of the output tests: recording surfaces for both media, every
// element in a 12-point face (120 twips per character, 240 per line, so one
// spacing unit is 480 / 5 = 96 twips and one indent level 4 x 96 = 384), and a
// small builder of analysed records.
#pragma once

#include "documents/settings_records.h"
#include "doubles/recording_surface.h"
#include "engine/store.h"
#include "output/elements.h"
#include "output/layout.h"
#include "output/output_state.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace lumbra::testing {

using documents::OutputElement;

// One token of a built record.
struct Tok {
    std::string text;
    OutputElement element = documents::Identifiers;
    int spaces = 1;         // blanks before the token (ignored for the first under auto-indent)
    bool continued = false; // the source line ended with " _" after this token
};

// One record; `continues` makes it the continuation of the previous record's statement.
struct Rec {
    int16_t indent = 0;
    std::vector<Tok> tokens;
    int32_t flags = 0;
    bool continues = false;
};

// Fills a store and the output classes from records, one statement per record.
inline void buildStore(engine::SourceStore& store, const std::vector<Rec>& records)
{
    store = engine::SourceStore{};
    store.Records.resize(records.size() + 2);
    store.Statements.resize(records.size() + 2);
    store.Tokens.resize(1);
    output::Output().OutputClass.assign(1, documents::Comments);
    int16_t r = 0;
    for (const Rec& rec : records) {
        ++r;
        engine::Record& record = store.Records[static_cast<size_t>(r)];
        record.Indent = rec.indent;
        record.FirstToken = static_cast<int16_t>(store.Tokens.size());
        for (const Tok& t : rec.tokens) {
            engine::Token token;
            token.Text = t.text;
            token.LeadingSpace = std::string(static_cast<size_t>(t.spaces), ' ');
            token.Continued = t.continued ? engine::ContinuedBit : 0;
            store.Tokens.push_back(token);
            output::Output().OutputClass.push_back(t.element);
        }
        record.LastToken = static_cast<int16_t>(store.Tokens.size() - 1);
        if (rec.continues) {
            record.FirstStatement = store.Records[static_cast<size_t>(r - 1)].FirstStatement;
        } else {
            ++store.StatementCount;
            engine::Statement& st = store.Statements[static_cast<size_t>(store.StatementCount)];
            st.FirstToken = record.FirstToken;
            st.Flags = rec.flags;
            record.FirstStatement = store.StatementCount;
        }
        record.LastStatement = record.FirstStatement;
        store.Statements[static_cast<size_t>(record.FirstStatement)].LastToken = record.LastToken;
    }
    store.RecordCount = static_cast<int16_t>(r + 1); // the end-of-file record
    store.TokenCount = static_cast<int16_t>(store.Tokens.size() - 1);
}

// One "text x y "..."" line of a script, read back.
struct DrawnText {
    float x = 0;
    float y = 0;
    std::string text;
};

inline std::vector<DrawnText> drawnTexts(const RecordingSurface& surface)
{
    std::vector<DrawnText> out;
    for (const std::string& s : surface.linesOf("text")) {
        std::istringstream in(s.substr(5));
        DrawnText d;
        in >> d.x >> d.y;
        const size_t quote = s.find('"');
        d.text = s.substr(quote + 1, s.rfind('"') - quote - 1);
        out.push_back(d);
    }
    return out;
}

inline constexpr output::Color Blue = documents::Rgb(0, 0, 255);

// Page breaks a test decides; a break it did not expect fails the test.
struct TestPageBreaks : output::PageBreaks {
    std::function<void(output::PageArea& area, int16_t recordIndex)> column;
    std::function<void(output::PageArea& area, int16_t& contentsPage, output::PrintMode mode)> contents;

    void nextSourceColumn(output::PageArea& area, int16_t recordIndex) override
    {
        if (column)
            column(area, recordIndex);
        else
            ADD_FAILURE() << "unexpected column break at record " << recordIndex;
    }
    void nextContentsPage(output::PageArea& area, int16_t& contentsPage, output::PrintMode mode) override
    {
        if (contents)
            contents(area, contentsPage, mode);
        else
            ADD_FAILURE() << "unexpected contents-page break";
    }
};

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        documents::Settings() = documents::SettingsState{};
        output::Output() = output::OutputShared{};
        output::Output().DisplayPicture = &display;
        output::Output().Printer = &printer;
        output::Output().Source = &store;
        support::Status = support::Reason = 0;
        for (int e = 1; e <= documents::ElementCount; ++e) {
            for (int m = 1; m <= documents::MediumCount; ++m) {
                documents::ElementAttributes& a = attributes(e, m);
                a.FontName = "Courier";
                a.FontSize = 12;
                a.ForeColor = e == documents::KeyWords ? Blue : documents::Black;
            }
        }
    }
    void TearDown() override
    {
        output::Output() = output::OutputShared{};
        documents::Settings() = documents::SettingsState{};
        support::Status = support::Reason = 0;
    }

    static documents::ElementAttributes& attributes(int element, int medium)
    {
        return documents::Settings().Elements[element].Attributes[medium];
    }
    static documents::FormatOptions& format(int medium) { return documents::Settings().FormatOptions[medium]; }

    // Measure both media and start from clean scripts.
    void measure()
    {
        output::GetScreenFontMetrics();
        output::GetPrinterFontMetrics();
        display.script.clear();
        printer.script.clear();
    }

    RecordingSurface display;
    RecordingSurface printer;
    engine::SourceStore store;
};

} // namespace lumbra::testing
