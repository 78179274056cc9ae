// The rules of the later language (dialect 6: VB5, VB6, VBA) and the options
// its users expect: the level of every line of small sources, in dialect 6
// and, where a rule must leave them alone, in dialects 3 and 4.
#include "engine_fixture.h"

#include "engine/state.h"
#include "engine/text_mode.h"

#include <optional>

namespace lumbra::testing {
namespace {

using namespace engine;

struct Options {
    bool bodies = false;
    std::optional<bool> indentCase;
    std::optional<DirectiveStyle> directives;
};

class LaterLanguageTest : public EngineTest {
protected:
    void TearDown() override
    {
        Bab.IndentProcedureBodies = false;
        Bab.IndentCase.reset();
        Bab.Directives.reset();
        EngineTest::TearDown();
    }

    std::vector<int> levels(const std::vector<const char*>& lines, const char* dialect, const Options& options)
    {
        std::string text;
        for (const char* line : lines)
            text += std::string(line) + "\r\n";
        Bab.IndentProcedureBodies = options.bodies;
        Bab.IndentCase = options.indentCase;
        Bab.Directives = options.directives;
        EXPECT_TRUE(read(text, dialect));
        return indents();
    }
};

constexpr Options Plain{};
constexpr Options Bodies{true, std::nullopt, std::nullopt};
constexpr Options NoCase{false, false, std::nullopt};
constexpr Options CaseOn{false, true, std::nullopt};
constexpr Options Column0{false, false, DirectiveStyle::Column0};
constexpr Options BodiesColumn0{true, false, DirectiveStyle::Column0};

TEST_F(LaterLanguageTest, LevelsOfEachRule)
{
    struct Case {
        const char* name;
        const char* dialect;
        Options options;
        std::vector<const char*> lines;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Enum blocks, after Public or Private too.
        {"enum", "6", Plain, {"Enum E", "A = 1", "B", "End Enum", "x = 1"}, {0, 1, 1, 0, 0}},
        {"publicEnumInIf",
         "6",
         Plain,
         {"Private Enum E", "A", "End Enum", "If a Then", "b = 1", "End If"},
         {0, 1, 0, 0, 1, 0}},
        {"enumIsANameInVb4", "4", Plain, {"Enum = 1", "x = 1"}, {0, 0}},
        // Friend heads are procedure heads.
        {"friend",
         "6",
         Bodies,
         {"Friend Sub S()", "x = 1", "End Sub", "Friend Property Get P()", "P = 1", "End Property"},
         {0, 1, 0, 0, 1, 0}},
        // A #If group whose branches each hold a head counts as one head.
        {"ifGroupOfHeads",
         "6",
         Bodies,
         {"#If VBA7 Then", "Function F() As LongPtr", "#Else", "Function F() As Long", "#End If", "F = 1",
          "End Function", "x = 1"},
         {0, 0, 0, 0, 0, 1, 0, 0}},
        {"ifGroupOfWholeProcedures",
         "6",
         Bodies,
         {"#If VBA7 Then", "Sub S()", "x = 1", "End Sub", "#Else", "Sub S()", "y = 1", "End Sub", "#End If", "z = 1"},
         {0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {"ifGroupOfDeclarations",
         "6",
         Plain,
         {"#If VBA7 Then", "Private Declare PtrSafe Sub Z Lib \"k\" ()", "#Else", "Private Declare Sub Z Lib \"k\" ()",
          "#End If"},
         {0, 1, 0, 1, 0}},
        {"ifInsideBody", "6", Bodies, {"Sub S()", "#If X Then", "a = 1", "#End If", "End Sub"}, {0, 1, 2, 1, 0}},
        // Labels, line numbers and Attribute lines at column 0.
        {"labels",
         "6",
         Bodies,
         {"Sub S()", "If a Then", "Retry:", "10 b = 1", "End If", "Exit Sub", "Fail: Resume Next", "End Sub"},
         {0, 1, 0, 0, 1, 1, 0, 0}},
        {"labelsKeepTheirLevelInVb4", "4", Plain, {"If a Then", "Retry:", "End If"}, {0, 1, 0}},
        {"attribute",
         "6",
         Bodies,
         {"Attribute VB_Name = \"M\"", "Public Property Get V()", "Attribute V.VB_UserMemId = 0", "V = 1",
          "End Property"},
         {0, 0, 0, 1, 0}},
        // Forms and their kin: BeginProperty nesting, designers, Object lines.
        {"beginPropertyNesting",
         "6",
         Plain,
         {"VERSION 5.00", "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"mscomctl.ocx\"",
          "Begin VB.Form F ", "BeginProperty Font ", "Name = \"Arial\"", "EndProperty", "Begin {GUID} D ", "End", "End",
          "Attribute VB_Name = \"F\""},
         {0, 0, 0, 1, 2, 1, 1, 1, 0, 0}},
        {"withInsideForInAForm",
         "6",
         Plain,
         {"VERSION 5.00", "Begin VB.Form F ", "End", "Attribute VB_Name = \"F\"", "Private Sub S()", "For i = 1 To 2",
          "With x", ".a = i", "End With", "Next", "End Sub"},
         {0, 0, 0, 0, 0, 0, 1, 2, 1, 0, 0}},
        {"definitionEndsAtAttribute",
         "6",
         Plain,
         {"VERSION 5.00", "Begin {GUID} D ", "End", "Begin VB.UserControl U ", "x = 1", "End",
          "Attribute VB_Name = \"U\"", "If a Then", "b = 1", "End If"},
         {0, 0, 0, 0, 1, 0, 0, 0, 1, 0}},
        {"definitionWithoutAttributeEndsAtAHead",
         "6",
         Plain,
         {"VERSION 5.00", "Begin VB.Form F ", "End", "Private Sub S()", "If a Then", "b = 1", "End If", "End Sub"},
         {0, 0, 0, 0, 0, 1, 0, 0}},
        {"definitionEndsWithItsBlockInVb4",
         "4",
         Plain,
         {"VERSION 4.00", "Begin {GUID} D ", "End", "Begin VB.UserControl U ", "x = 1", "End",
          "Attribute VB_Name = \"U\""},
         {0, 0, 0, 0, 0, 0, 0}},
        // IndentCase: the lines of each Case one level below the Select.
        {"caseOffIsAsVb4",
         "6",
         NoCase,
         {"Select Case x", "Case 1", "a = 1", "Case Else", "b = 2", "End Select"},
         {0, 0, 1, 0, 1, 0}},
        {"caseOn",
         "6",
         CaseOn,
         {"Select Case x", "Case 1", "a = 1", "Case Else", "b = 2", "End Select", "c = 3"},
         {0, 1, 2, 1, 2, 0, 0}},
        {"caseOnNested",
         "6",
         CaseOn,
         {"Select Case x", "Case 1", "Select Case y", "Case 2", "a = 1", "End Select", "End Select"},
         {0, 1, 2, 3, 4, 2, 0}},
        {"caseOnInVb3", "3", CaseOn, {"Select Case x", "Case 1", "a = 1", "End Select"}, {0, 1, 2, 0}},
        {"caseDefaultInDialect6", "6", Plain, {"Select Case x", "Case 1", "a = 1", "End Select"}, {0, 1, 2, 0}},
        {"caseDefaultInVb4", "4", Plain, {"Select Case x", "Case 1", "a = 1", "End Select"}, {0, 0, 1, 0}},
        // Directives at column 0, the code between them keeping its level.
        {"directivesColumn0",
         "6",
         Column0,
         {"If a Then", "#If X Then", "b = 1", "#Else", "c = 1", "#End If", "End If"},
         {0, 0, 1, 0, 1, 0, 0}},
        {"directivesColumn0InBody",
         "6",
         BodiesColumn0,
         {"Sub S()", "#If X Then", "b = 1", "#End If", "End Sub"},
         {0, 0, 1, 0, 0}},
        {"directivesColumn0Vb4",
         "4",
         Column0,
         {"If a Then", "#If X Then", "b = 1", "#End If", "End If"},
         {0, 0, 1, 0, 0}},
        {"directivesIndentVb4", "4", Plain, {"If a Then", "#If X Then", "b = 1", "#End If", "End If"}, {0, 1, 2, 1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levels(c.lines, c.dialect, c.options), c.expected) << c.name;
}

// The alternative heads of a #If group begin one procedure: the second head
// carries no procedure start of its own (no index entry, no separator).
TEST_F(LaterLanguageTest, AlternativeHeadsBeginOneProcedure)
{
    levels({"#If VBA7 Then", "Function F() As LongPtr", "#Else", "' the other", "Function F() As Long", "#End If",
            "F = 1", "End Function", "Sub S()", "End Sub"},
           "6", Plain);
    std::vector<int> heads;
    for (int r = 1; r <= realRecords(); ++r) {
        const Record& record = store.Records[static_cast<size_t>(r)];
        const int32_t s = record.FirstStatement != 0 ? record.FirstStatement : record.LastStatement;
        if (s != 0 && (store.Statements[static_cast<size_t>(s)].Flags & StatementFlags::ProcedureHead))
            heads.push_back(r);
    }
    EXPECT_EQ(heads, (std::vector<int>{2, 9}));
}

// Modules of any size are read whole in dialect 6; 3 and 4 keep their limit.
TEST_F(LaterLanguageTest, TokenLimitOnlyInDialectsThreeAndFour)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "x = a + b + c\r\n"; // 7 tokens a line: 35,000 in all
    text += "Sub S()\r\nEnd Sub\r\n";
    for (int i = 0; i < 200; ++i)
        text += "y = 1\r\n";
    EXPECT_TRUE(read(text, "6"));
    EXPECT_GT(store.TokenCount, MaxTokens);
    EXPECT_EQ(realRecords(), 5202);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_FALSE(read(text, "4"));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.shown[0].text.find("Too many tokens -- more than 32766"), std::string::npos);
}

// Only leading white space changes: blanks after the last token, after a
// continuation mark and in comments stay, in every dialect.
TEST_F(LaterLanguageTest, TrailingBlanksAreKept)
{
    const std::string input = "Dim F \r\nSub S() \t\r\n  x = a _  \r\n  + b\r\n  ' note  \r\n   \r\nEnd Sub\r\n";
    const std::string expected = "Dim F \r\nSub S() \t\r\nx = a _  \r\n+ b\r\n' note  \r\n\r\nEnd Sub\r\n";
    for (const char* dialect : {"3", "4", "6"}) {
        std::string text;
        ASSERT_TRUE(ReindentText(input, dialect, text));
        EXPECT_EQ(text, expected) << dialect;
    }
}

} // namespace
} // namespace lumbra::testing
