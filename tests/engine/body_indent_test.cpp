// IndentProcedureBodies: the lines between a procedure's head and its end one
// level deeper, every other line at the level it has without the setting.
#include "engine_fixture.h"

#include "engine/analysis.h"
#include "engine/state.h"

namespace lumbra::testing {
namespace {

using namespace engine;

// Each check feeds a small text through the engine's reader and compares the level of each record
// with a hand-written list. The setting under test lives in the global Bab, not in the store or
// file, so it outlasts a single reading and has to be set for every run.
class BodyIndentTest : public EngineTest {
protected:
    void TearDown() override
    {
        // The base TearDown clears only FixUpTrapsEnabled, so this class puts back the setting it
        // changes.
        Bab.IndentProcedureBodies = false;
        EngineTest::TearDown();
    }

    // Gives one level per record, the end-of-file record left out. read() starts the store and
    // file anew, so calls can follow one another within a test.
    std::vector<int> levels(const std::vector<const char*>& lines, bool bodies, const char* dialect)
    {
        std::string text;
        for (const char* line : lines)
            text += std::string(line) + "\r\n";
        // Must come before read(): the reader takes the setting at the file's first unit.
        Bab.IndentProcedureBodies = bodies;
        // An ASSERT can't be used in a function that returns a value; after a failure the levels
        // read so far are still compared.
        EXPECT_TRUE(read(text, dialect));
        return indents();
    }
};

TEST_F(BodyIndentTest, LevelsWithBodiesIndented)
{
    struct Case {
        const char* name;
        const char* dialect;
        std::vector<const char*> lines;
        std::vector<int> off; // the levels without the setting
        std::vector<int> on;
    };
    // In "unclosedBlockAtEnd" the open If keeps End Sub and Sub T at 1 under both settings. The
    // level is dropped after the head of T, so x = 1 stands at 0, or at 1 with bodies indented. In
    // "missingEndSub" the second head ends the first body, so y = 1 is at 1, not 2.
    const Case cases[] = {
        {"procedure", "3", {"Sub S ()", "x = 1", "End Sub"}, {0, 0, 0}, {0, 1, 0}},
        {"blocksInside",
         "3",
         {"Sub S ()", "If a Then", "b = 1", "End If", "End Sub"},
         {0, 0, 1, 0, 0},
         {0, 1, 2, 1, 0}},
        {"declarationsStay",
         "3",
         {"Dim x As Integer", "Type P", "a As Integer", "End Type", "Sub S ()", "y = 1", "End Sub", "z = 1"},
         {0, 0, 1, 0, 0, 0, 0, 0},
         {0, 0, 1, 0, 0, 1, 0, 0}},
        {"commentsAboveHeadAndEnd",
         "3",
         {"' about S", "Sub S ()", "x = 1", "' done", "End Sub", "' after"},
         {0, 0, 0, 0, 0, 0},
         {0, 0, 1, 1, 0, 0}},
        {"closedOnItsLine", "3", {"Sub S (): x = 1: End Sub", "y = 1"}, {0, 0}, {0, 0}},
        {"unclosedBlockAtEnd",
         "3",
         {"Sub S ()", "If a Then", "End Sub", "Sub T ()", "x = 1"},
         {0, 0, 1, 1, 0},
         {0, 1, 1, 1, 1}},
        {"missingEndSub", "3", {"Sub S ()", "x = 1", "Sub T ()", "y = 1", "End Sub"}, {0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}},
        {"continuedLine", "3", {"Sub S ()", "x = a + _", "b", "End Sub"}, {0, 0, 0, 0}, {0, 1, 1, 0}},
        {"endSubWithoutHead", "3", {"x = 1", "End Sub", "y = 1"}, {0, 0, 0}, {0, 0, 0}},
        {"propertyAndFunctionVb4",
         "4",
         {"Public Property Get P () As Integer", "P = 1", "End Property", "Private Function F ()", "F = 2",
          "End Function"},
         {0, 0, 0, 0, 0, 0},
         {0, 1, 0, 0, 1, 0}},
        {"formDefinitionThenCode",
         "3",
         {"VERSION 2.00", "Begin Form Form1", "Caption = \"x\"", "End", "Sub Form_Load ()", "x = 1", "End Sub"},
         {0, 0, 1, 0, 0, 0, 0},
         {0, 0, 1, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levels(c.lines, false, c.dialect), c.off) << c.name;
        EXPECT_EQ(levels(c.lines, true, c.dialect), c.on) << c.name;
        // Unbalanced source must not bring up a message either.
        EXPECT_TRUE(sink.shown.empty()) << c.name;
    }
}

TEST_F(BodyIndentTest, ALevelBelowTheBodyIsRepairedAndRaisedWithFixUpTraps)
{
    // End If has no If to close, yet it stays at the body's level 1 rather than falling to 0.
    const std::vector<const char*> lines = {"Sub S ()", "End If", "x = 1", "End Sub"};
    EXPECT_EQ(levels(lines, true, "3"), (std::vector<int>{0, 1, 1, 0})) << "repaired quietly";
    EXPECT_TRUE(sink.shown.empty());

    Bab.FixUpTrapsEnabled = true;
    // Set up by hand instead of through read(), so that the head and the failing End If are parsed
    // in separate calls.
    BabInitFile(store, "3");
    file = SourceFile::fromBytes("Sub S ()\r\nEnd If\r\nx = 1\r\n");
    BabParseRecord(file, store);
    EXPECT_THROW(BabParseRecord(file, store), support::ApplicationError);
    // Stops here if nothing was shown, since the next check indexes the first message.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              "BabParseRecord -- Internal Error\r\n\r\nIndent-level < 0.\r\nMore information follows...");
    // The body's own level isn't counted in IndentLevel, which is 0 even inside the procedure.
    EXPECT_EQ(Bab.File.IndentLevel, 0) << "repaired before it is raised";
    EXPECT_TRUE(Bab.File.InProcedureBody);
}

TEST_F(BodyIndentTest, TheSettingIsTakenAtTheFilesFirstUnit)
{
    for (const bool first : {false, true}) {
        BabInitFile(store, "3");
        // The second procedure shows that the first value still holds when a new body begins after
        // the change.
        file = SourceFile::fromBytes("Sub S ()\r\nx = 1\r\nEnd Sub\r\nSub T ()\r\ny = 1\r\nEnd Sub\r\n");
        Bab.IndentProcedureBodies = first;
        BabParseRecord(file, store);
        Bab.IndentProcedureBodies = !first; // a change in the middle of the file waits for the next file
        while (!file.atEnd())
            BabParseRecord(file, store);
        const int body = first ? 1 : 0;
        EXPECT_EQ(indents(), (std::vector<int>{0, body, 0, 0, body, 0})) << first;
    }
}

} // namespace
} // namespace lumbra::testing
