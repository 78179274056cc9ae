// The keyword file: loading, its checks, dialect tables, look-up, and the
// shipped BASICLAN.KEY.
#include "engine_fixture.h"

#include "config.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace lumbra::testing {
namespace {

using namespace engine;
namespace fs = std::filesystem;

// Loads keyword files, the shipped one and small ones written to a temporary folder, and checks
// the tables that result. The tests work on the global Bab and support::Status, so order matters:
// BabInit fills AllKeyWords, BuildKeyWordsForDialect then selects the words of one dialect into
// KeyWords, and SearchForKeyWord answers for the dialect built last. loadFresh ends the running
// engine before it loads another file. A refused file shows in Status, in the entry number in
// Reason and in the message caught by sink.
class KeyWordTest : public EngineTest {
protected:
    void TearDown() override
    {
        // With an error_code, remove_all reports a failure instead of throwing, so the base
        // TearDown still runs.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
        EngineTest::TearDown();
    }

    // Every call replaces the same file. The temporary stream closes at the end of its statement,
    // so the bytes are written before the path is returned; binary mode keeps "\r\n" and "\n" as
    // the test gave them.
    std::string writeKeyFile(const std::string& text)
    {
        fs::create_directories(m_dir);
        const std::string path = (m_dir / "BASICLAN.KEY").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Loads a keyword file into a fresh engine; the error's Status, or 0.
    int loadFresh(const std::string& path)
    {
        // Without this, BabInit would meet a running engine, set StatusAlreadyInitialized without
        // throwing, and the result here would be 0 for any file.
        BabEnd();
        support::Status = 0;
        support::Reason = 0;
        try {
            BabInit(path);
        } catch (const support::ApplicationError&) {
            return support::Status;
        }
        return 0;
    }

    // The process id keeps test programs that run at the same time apart. Tests within one process
    // share the folder, which is why TearDown removes it.
    fs::path m_dir = fs::temp_directory_path() / ("lumbra-key-" + std::to_string(::getpid()));
};

TEST_F(KeyWordTest, ShippedFileHasTheVerbsTheAnalysisNeeds)
{
    struct Need {
        const char* word;
        bool indent;
        bool outdent;
        bool vb3; // also in dialect 3
    };
    const Need needs[] = {
        {"BEGIN", true, false, true},      {"BEGINPROPERTY", true, false, false},
        {"END", false, true, true},        {"ENDPROPERTY", false, true, false},
        {"FUNCTION", false, false, true},  {"GOSUB", false, false, true},
        {"GOTO", false, false, true},      {"IF", true, false, true},
        {"NEXT", false, true, true},       {"ON", false, false, true},
        {"PROPERTY", false, false, false}, {"RESUME", false, false, true},
        {"SUB", false, false, true},       {"VERSION", false, false, true},
        {"CASE", true, true, true},        {"ELSE", true, true, true},
        {"LET", false, false, true},
    };
    for (const char* dialect : {"3", "4"}) {
        BuildKeyWordsForDialect(dialect);
        EXPECT_NE(Bab.LetKeyWord, 0) << dialect;
        for (const Need& need : needs) {
            // Words marked vb3 = false are skipped here, not checked to be absent.
            if (std::string(dialect) == "3" && !need.vb3)
                continue;
            const int16_t index = SearchForKeyWord(need.word);
            // Index 0 means not found, so the test must stop before it uses the index on KeyWords.
            ASSERT_NE(index, 0) << need.word << " dialect " << dialect;
            const KeyWord& k = Bab.KeyWords[static_cast<size_t>(index)];
            EXPECT_EQ(k.Class, 'V') << need.word;
            EXPECT_EQ(k.Indent, need.indent) << need.word;
            EXPECT_EQ(k.Outdent, need.outdent) << need.word;
        }
    }
    for (const char* word : {"PRIVATE", "PUBLIC", "STATIC", "GLOBAL"}) {
        // Dialect 4 is needed because PRIVATE is no keyword in dialect 3.
        BuildKeyWordsForDialect("4");
        const int16_t index = SearchForKeyWord(word);
        ASSERT_NE(index, 0) << word;
        EXPECT_TRUE(Bab.KeyWords[static_cast<size_t>(index)].ClassOverride) << word;
    }
}

TEST_F(KeyWordTest, DialectTables)
{
    BuildKeyWordsForDialect("3");
    EXPECT_EQ(SearchForKeyWord("Private"), 0); // a name in VB3
    EXPECT_NE(SearchForKeyWord("Global"), 0);
    // Copied now, because the next build overwrites KeyWordCount.
    const int16_t vb3Count = Bab.KeyWordCount;
    BuildKeyWordsForDialect("4");
    EXPECT_NE(SearchForKeyWord("private"), 0);
    EXPECT_NE(SearchForKeyWord("Global"), 0);
    EXPECT_GT(Bab.KeyWordCount, vb3Count);
    EXPECT_EQ(SearchForKeyWord("Enum"), 0); // a name in VB4
    const int16_t vb4Count = Bab.KeyWordCount;
    // The later language has every word of VB4 and its own.
    BuildKeyWordsForDialect("6");
    // Equal counts show that dialect 6 leaves out no entry of the file.
    EXPECT_EQ(Bab.AllKeyWordCount, Bab.KeyWordCount);
    EXPECT_GT(Bab.KeyWordCount, vb4Count);
    for (const char* word : {"Private", "BeginProperty", "With", "Enum", "Friend", "PtrSafe", "LongPtr", "WithEvents",
                             "AddressOf", "LongLong", "Decimal", "CDec", "DefDec", "Implements", "RaiseEvent"})
        EXPECT_NE(SearchForKeyWord(word), 0) << word;
    EXPECT_EQ(SearchForKeyWord("NoSuchWord"), 0);
    EXPECT_EQ(SearchForKeyWord(""), 0);
}

TEST_F(KeyWordTest, BuildingForAnUnknownDialectFails)
{
    EXPECT_THROW(BuildKeyWordsForDialect("5"), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusInvalidArgument);
    EXPECT_EQ(support::Reason, 1);
    EXPECT_THROW(BuildKeyWordsForDialect("?"), support::ApplicationError);
}

TEST_F(KeyWordTest, LoadsEntriesAndFlags)
{
    // The third item holds the class and then five flags by position: "-NNYYY" is class "-",
    // Indent and Outdent N, and the last three Y. ALPHA gives only "v", so all its flags are
    // false. The entries also mix quotes, letter case, leading blanks and line ends.
    const std::string path = writeKeyFile("alpha,*,v\r\nBETA,3,VYY\r\n  \"GAMMA\",\"34\",-NNYYY\nDELTA,4,X\r\n");
    // DELTA sorts before GAMMA: the file is refused at entry 4.
    EXPECT_EQ(loadFresh(path), support::StatusInvalidData);
    EXPECT_EQ(support::Reason, 4);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              "BabInit\r\n" + path + "\r\n\r\nInvalid File sequence\r\n\r\nRecord= 4 KeyWord=|DELTA|");
    EXPECT_EQ(sink.shown[0].icon, platform::MessageIcon::Stop);
    EXPECT_FALSE(BabIsInitialized());

    ASSERT_EQ(loadFresh(writeKeyFile("alpha,*,v\r\nBETA,3,VYY\r\n  \"GAMMA\",\"34\",-NNYYY\n")), 0);
    EXPECT_EQ(Bab.AllKeyWordCount, 3);
    // Entries count from 1, which leaves 0 free to mean not found.
    const KeyWord& alpha = Bab.AllKeyWords[1];
    EXPECT_EQ(alpha.KeyWord, "ALPHA");
    EXPECT_EQ(alpha.Class, 'V');
    EXPECT_FALSE(alpha.Indent || alpha.Outdent || alpha.ClassOverride || alpha.KeepLeadingComments ||
                 alpha.ScanForVerb);
    const KeyWord& gamma = Bab.AllKeyWords[3];
    EXPECT_EQ(gamma.Dialect, "34");
    EXPECT_FALSE(gamma.Indent);
    EXPECT_TRUE(gamma.ClassOverride && gamma.KeepLeadingComments && gamma.ScanForVerb);
    // Dialect 4 was built: BETA (dialect 3) is not in it.
    EXPECT_EQ(SearchForKeyWord("beta"), 0);
    // The file has no LET, so its index stays 0.
    EXPECT_EQ(Bab.LetKeyWord, 0);
    // A dialect can be built again from AllKeyWords without loading the file anew.
    BuildKeyWordsForDialect("3");
    EXPECT_NE(SearchForKeyWord("beta"), 0);
}

TEST_F(KeyWordTest, MalformedEntries)
{
    struct Case {
        const char* name;
        const char* text;
        const char* check;
        int entry;
    };
    // Each flag row puts its bad character one place further right, so that exactly one check can
    // fail. The duplicate row shows that words must rise strictly, even when their dialects
    // differ. An entry with only a word fails at the dialect, before its class is looked at.
    const Case cases[] = {
        {"duplicate", "IF,3,V\r\nIF,4,V\r\n", "File sequence", 2},
        {"emptyDialect", "IF,,V\r\n", "Dialect", 1},
        {"classCode", "IF,*,Q\r\n", "Class-code", 1},
        {"indentFlag", "IF,*,VX\r\n", "Indent-flag", 1},
        {"outdentFlag", "IF,*,V-X\r\n", "Outdent-flag", 1},
        {"overrideFlag", "IF,*,V--X\r\n", "ClassOverride-flag", 1},
        {"keepFlag", "IF,*,V---X\r\n", "KeepLeadingComments-flag", 1},
        {"scanFlag", "IF,*,V----X\r\n", "ScanForVerb-flag", 1},
        {"missingItems", "IF\r\n", "Dialect", 1},
    };
    for (const Case& c : cases) {
        // loadFresh does not empty the sink, and each row must find exactly one message.
        sink.shown.clear();
        EXPECT_EQ(loadFresh(writeKeyFile(c.text)), support::StatusInvalidData) << c.name;
        EXPECT_EQ(support::Reason, c.entry) << c.name;
        ASSERT_EQ(sink.shown.size(), 1u) << c.name;
        EXPECT_NE(sink.shown[0].text.find(std::string("Invalid ") + c.check + "\r\n"), std::string::npos) << c.name;
        EXPECT_FALSE(BabIsInitialized()) << c.name;
    }
}

TEST_F(KeyWordTest, MissingFile)
{
    const std::string path = (m_dir / "nowhere" / "BASICLAN.KEY").string();
    // A file that cannot be found gives the negated status, unlike the positive StatusInvalidData
    // of a malformed file.
    EXPECT_EQ(loadFresh(path), -support::StatusFileNotFound);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "BabInit\r\n\r\nFile not found:\r\n" + path);
    EXPECT_FALSE(BabIsInitialized());
    SourceStore s;
    EXPECT_THROW(BabInitFile(s, "3"), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusNotInitialized);
}

TEST_F(KeyWordTest, SecondInitOnlySetsStatus)
{
    support::Status = 0;
    BabInit(shippedKeyWordFile());
    EXPECT_EQ(support::Status, support::StatusAlreadyInitialized);
    EXPECT_TRUE(BabIsInitialized());
}

TEST_F(KeyWordTest, FindsTheFileBesideTheProgramOrInstalled)
{
    const fs::path bin = m_dir / "bin";
    // Path equality compares element by element, so "." and ".." steps are folded here and in the
    // expected path.
    const fs::path share = (bin / config::DataFolder).lexically_normal();
    fs::create_directories(bin);
    fs::create_directories(share);
    std::ofstream(share / "BASICLAN.KEY") << "IF,*,VY\r\n";
    EXPECT_EQ(fs::path(FindKeyWordFile(bin.string() + "/")), (share / "BASICLAN.KEY").lexically_normal());
    // With both files present, the one beside the program wins. The folder is passed with a final
    // "/" above and without one here; both must work.
    std::ofstream(bin / "BASICLAN.KEY") << "IF,*,VY\r\n";
    EXPECT_EQ(fs::path(FindKeyWordFile(bin.string())), bin / "BASICLAN.KEY");
}

} // namespace
} // namespace lumbra::testing
