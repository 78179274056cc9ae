// A source file opened by name is read in pieces as its records are asked
// for: the records are those of the same bytes held whole, wherever a piece
// ends (also between the CR and the LF of a line end).
#include "engine/sourcefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace lumbra::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> allRecords(engine::SourceFile& file, size_t limit = engine::SourceFile::NoLimit)
{
    std::vector<std::string> records;
    while (!file.atEnd())
        records.emplace_back(file.readLine(limit));
    return records;
}

class SourceFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_path = fs::temp_directory_path() / ("lumbra_sourcefile_" + std::to_string(::getpid())); }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove(m_path, ec);
    }
    std::string write(const std::string& bytes)
    {
        std::ofstream(m_path, std::ios::binary) << bytes;
        return m_path.string();
    }
    fs::path m_path;
};

TEST_F(SourceFileTest, PiecesReadGiveTheRecordsOfTheWholeBytes)
{
    // Line ends that straddle the 64 KiB pieces, a line longer than a piece, every kind of line end.
    std::string bytes(65535, 'a');
    bytes += "\r\nb\rc\n";
    bytes += std::string(131072 - bytes.size() - 1, 'd') + "\r\n";
    bytes += std::string(100000, 'e') + "\r\r\n\nlast";
    engine::SourceFile whole = engine::SourceFile::fromBytes(bytes);
    const std::vector<std::string> expected = allRecords(whole);
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(expected[0].size(), 65535u) << "the CR before the piece's end and the LF after it are one line end";

    engine::SourceFile pieces = engine::SourceFile::open(write(bytes));
    EXPECT_EQ(allRecords(pieces), expected);
    EXPECT_EQ(pieces.firstLineEnding(), engine::LineEnding::CrLf);
    EXPECT_FALSE(pieces.finalLineEnded());

    // Read again from the start after the file is gone: nothing is read twice.
    fs::remove(m_path);
    pieces.rewind();
    EXPECT_EQ(allRecords(pieces), expected);
}

TEST_F(SourceFileTest, EveryLineEndIsFoundWhateverTheLineLength)
{
    // Lengths about the multiples of 256, where the search for a line end looks a window further.
    std::vector<std::string> lines;
    std::string bytes;
    const char* const ends[] = {"\r\n", "\n", "\r"};
    size_t e = 0;
    for (const size_t length : {0, 1, 254, 255, 256, 257, 511, 512, 513, 1000}) {
        for (const char* end : ends) {
            lines.push_back(std::string(length, static_cast<char>('a' + e % 26)));
            bytes += lines.back() + end;
            ++e;
        }
    }
    // A file whose lines all end in CR alone, and one whose lines all end in LF alone.
    std::string crOnly;
    std::string lfOnly;
    for (const std::string& line : lines) {
        crOnly += line + "\r";
        lfOnly += line + "\n";
    }
    for (const std::string& text : {bytes, crOnly, lfOnly}) {
        engine::SourceFile whole = engine::SourceFile::fromBytes(text);
        EXPECT_EQ(allRecords(whole), lines);
        engine::SourceFile opened = engine::SourceFile::open(write(text));
        EXPECT_EQ(allRecords(opened), lines);
    }
}

TEST_F(SourceFileTest, ARecordLongerThanTheLimitComesBackCutOneByteAfterIt)
{
    engine::SourceFile file = engine::SourceFile::open(write(std::string(200000, 'x') + "\nnext\n"));
    EXPECT_EQ(file.readLine(2048), std::string(2049, 'x'));
    EXPECT_EQ(file.readLine(2048), std::string(2049, 'x')) << "the next call goes on inside the record";
    EXPECT_EQ(file.readLine().size(), 200000u - 2 * 2049u);
    EXPECT_EQ(file.readLine(2048), "next");
}

} // namespace
} // namespace lumbra::testing
