// Source-file validation and dialect detection.
#include "engine_fixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace lumbra::testing {
namespace {

using namespace engine;
namespace fs = std::filesystem;

// Writes small source files and checks how BabValidateFile and ValidateVBSourceFile judge them.
// Verdicts come back through the globals support::Status and support::Reason, the dialect through
// a reference, and messages through the fixture's sink. The globals and the sink keep their values
// between calls, so loops over several files reset what they check. The single-file tests fix the
// verdicts first; the list tests then show what becomes of the refused names.
class ValidationTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the directory exists only while the base
        // fixture is ready.
        EngineTest::SetUp();
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // An error in removing the directory is ignored rather than thrown out of TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
        EngineTest::TearDown();
    }

    // Writing a name again replaces the old content, which lets the loops below use one file name
    // for every row.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Only the process id is in the name, so tests in one process use the same path in turn and
    // rely on TearDown to empty it.
    fs::path m_dir = fs::temp_directory_path() / ("lumbra-val-" + std::to_string(::getpid()));
};

TEST_F(ValidationTest, FirstLineDecidesSourceAndDialect)
{
    // Reason 0 goes with an accepted file and 1 with text that is not source. Dialect "?" means
    // that nothing in the file decides it, which is no refusal: such rows can still have status 0.
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        int reason;
        const char* dialect;
    };
    // Rows that differ in one detail mark the limits. Persistable between BEGIN and END gives 6,
    // after END it gives 4. An Attribute line of four words gives 4, with a fifth word "?". Later
    // words such as Enum or LongPtr do not override a VERSION 4.00 or 2.00 form header, and do not
    // count within comments or strings.
    const Case cases[] = {
        {"optionExplicit", "\r\n  \r\nOption Explicit\r\n", 0, 0, "?"},
        {"comment", "'a module\r\n", 0, 0, "?"},
        {"vb3Form", "VERSION 2.00\r\nBegin Form F\r\n", 0, 0, "3"},
        {"vb4Form", "VERSION 4.00\r\n", 0, 0, "4"},
        {"vb4FormLf", "VERSION 4.00\n", 0, 0, "4"},
        {"trailingBlank", "VERSION 4.00 \r\n", 0, 0, "4"},
        {"vb4Class", "VERSION 1.0 CLASS\r\n", 0, 0, "4"},
        {"vb5Form", "VERSION 5.00\r\n", 0, 0, "6"},
        // The later language by what follows a header that VB4 writes alike.
        {"globalNameSpace", "VERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\nAttribute VB_GlobalNameSpace = False\r\n", 0, 0, "6"},
        {"predeclared", "Attribute VB_Name = \"M\"\r\nAttribute VB_PredeclaredId = True\r\n", 0, 0, "6"},
        {"persistable", "VERSION 1.0 CLASS\r\nBEGIN\r\n  Persistable = 0\r\nEND\r\n", 0, 0, "6"},
        {"mtsMode", "VERSION 1.0 CLASS\r\nBEGIN\r\n  MTSTransactionMode = 0\r\nEND\r\n", 0, 0, "6"},
        {"persistableOutsideHeader", "VERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\nPersistable = 0\r\n", 0, 0, "4"},
        {"project", "Type=Exe\r\nForm=F.frm\r\n", 0, 0, "6"},
        {"typeBlock", "Type Point\r\nX As Integer\r\nEnd Type\r\n", 0, 0, "?"},
        {"ptrSafe", "Attribute VB_Name = \"M\"\r\nDeclare PtrSafe Function F Lib \"k\" () As Long\r\n", 0, 0, "6"},
        {"longPtr", "Option Explicit\r\nDim p As LongPtr\r\n", 0, 0, "6"},
        {"vba7", "Option Explicit\r\n#If VBA7 Then\r\n#End If\r\n", 0, 0, "6"},
        {"enum", "Option Explicit\r\nPublic Enum Colour\r\nRed\r\nEnd Enum\r\n", 0, 0, "6"},
        {"friend", "VERSION 1.0 CLASS\r\nFriend Sub S()\r\nEnd Sub\r\n", 0, 0, "6"},
        {"implements", "VERSION 1.0 CLASS\r\nImplements IThing\r\n", 0, 0, "6"},
        {"wordsInCommentsAndStrings",
         "Attribute VB_Name = \"M\"\r\n' Enum LongPtr\r\nx = \"PtrSafe\"\r\nRem Friend\r\n", 0, 0, "4"},
        {"vb4FormKeepsItsDialect", "VERSION 4.00\r\nPrivate Enum E\r\n", 0, 0, "4"},
        {"vb3FormKeepsItsDialect", "VERSION 2.00\r\nDim p As LongPtr\r\n", 0, 0, "3"},
        {"attribute", "Attribute VB_Name = \"Module1\"\r\n", 0, 0, "4"},
        {"attributeFiveWords", "Attribute VB_Name = \"Module1\" x\r\n", 0, 0, "?"},
        {"declare", "declare function f lib \"k\" () as integer\r\n", 0, 0, "?"},
        {"notBasic", "Hello world\r\n", support::StatusInvalidData, 1, "?"},
        {"blankOnly", "\r\n   \r\n", support::StatusInvalidData, 1, "?"},
        {"empty", "", support::StatusInvalidData, 1, "?"},
    };
    for (const Case& c : cases) {
        support::Status = 0;
        support::Reason = 0;
        // No row expects "x", so a match proves that the call set the dialect itself, also for
        // files it refuses.
        std::string dialect = "x";
        BabValidateFile(write("F.BAS", c.bytes), dialect);
        EXPECT_EQ(support::Status, c.status) << c.name;
        EXPECT_EQ(support::Reason, c.reason) << c.name;
        EXPECT_EQ(dialect, c.dialect) << c.name;
    }
    // Text that is merely not source is refused without a message at this level; the question to
    // the user belongs to ValidateVBSourceFile.
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(ValidationTest, BinaryFilesAreRefusedWithAMessage)
{
    // Three signs of a binary file: control bytes after a good header, a first line of 2049
    // characters, and a byte 0xFF. The length 15 is the 12 characters of the header plus three
    // bytes, and keeps the zero byte from ending the string.
    const std::string binary[] = {std::string("VERSION 2.00\0\x01\x02", 15) + "\r\n", std::string(2049, 'x') + "\r\n",
                                  "Begin \xff\r\n"};
    for (const std::string& bytes : binary) {
        // Cleared for each file, so that the size check below means one message per file.
        sink.shown.clear();
        support::Status = 0;
        std::string dialect;
        const std::string path = write("F.FRM", bytes);
        BabValidateFile(path, dialect);
        EXPECT_EQ(support::Status, support::StatusInvalidData);
        EXPECT_EQ(support::Reason, 2);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, path + "\r\nis not a Visual Basic source-file and cannot be processed.");
    }
}

TEST_F(ValidationTest, UnreadableFileIsAnIoError)
{
    std::string dialect;
    // This file is never written, so the failure comes from opening it and not from its content.
    const std::string path = (m_dir / "MISSING.BAS").string();
    BabValidateFile(path, dialect);
    EXPECT_EQ(support::Status, support::StatusIOError);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "The following error occurred processing " + path + ".\r\n\r\nFile not found");
}

TEST_F(ValidationTest, EmptyNameIsAnInvalidArgument)
{
    std::string dialect;
    // Three blanks count as no name. Unlike a bad file, this is thrown as an error, and the status
    // is set as well.
    EXPECT_THROW(BabValidateFile("   ", dialect), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusInvalidArgument);
}

TEST_F(ValidationTest, ListValidationRemovesRefusedNames)
{
    const std::string good = write("GOOD.BAS", "Option Explicit\r\n");
    const std::string other = write("OTHER.TXT", "Hello\r\n");
    const std::string kept = write("KEPT.TXT", "Hello\r\n");
    const std::string binary = write("BIN.FRM", std::string("\0\0", 2));
    // Empty entries are passed over without a message, and the first entry is empty in both list
    // tests.
    std::vector<std::string> files = {"", good, "", other, kept, binary};
    // Answers are used in list order: No for OTHER.TXT, Yes for KEPT.TXT. The binary file gets a
    // message but no choice, which makes three messages for two answers.
    sink.script({platform::MessageAnswer::No, platform::MessageAnswer::Yes});
    ValidateVBSourceFile(files, true);
    // A refused name is blanked, not erased, so the list keeps its length of six and the other
    // names keep their index.
    EXPECT_EQ(files, (std::vector<std::string>{"", good, "", "", kept, ""}));
    ASSERT_EQ(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[0].buttons, platform::MessageButtons::YesNo);
    // rfind with position 0 tests only the start of the text, so this checks how the message
    // begins.
    EXPECT_EQ(sink.shown[0].text.rfind(other + "\r\nis not a text mode Visual Basic source file.", 0), 0u);
    EXPECT_NE(sink.shown[0].text.find("Do you want to process it anyway?"), std::string::npos);
    // The list call ends with both values clear, although single files in it were refused.
    EXPECT_EQ(support::Status, 0);
    EXPECT_EQ(support::Reason, 0);
}

TEST_F(ValidationTest, ProjectMembersAreDroppedSilently)
{
    const std::string other = write("OTHER.TXT", "Hello\r\n");
    std::vector<std::string> files = {"", other};
    // With false the same kind of file that raised a question above is blanked at once, without
    // asking.
    ValidateVBSourceFile(files, false);
    EXPECT_EQ(files[1], "");
    EXPECT_TRUE(sink.shown.empty());
}

} // namespace
} // namespace lumbra::testing
