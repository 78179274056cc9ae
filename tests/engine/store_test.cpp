// The source store: reset for a new file and the range resets.
#include "engine_fixture.h"

namespace lumbra::testing {
namespace {

using namespace engine;

// The tests fill the store through read(), clear all of it or a range, and check what went and
// what stayed. Tokens count from 1, so Tokens[1] is the first one read. A refused reset throws
// ApplicationError and leaves its code in support::Status.
class StoreTest : public EngineTest {};

TEST_F(StoreTest, InitFileEmptiesEverything)
{
    ASSERT_TRUE(read("x = 1\r\ny = 2\r\n"));
    BabInitFile(store, "4");
    EXPECT_EQ(store.RecordCount, 0);
    EXPECT_EQ(store.StatementCount, 0);
    EXPECT_EQ(store.TokenCount, 0);
    EXPECT_EQ(store.Records.size(), 3001u);
    EXPECT_EQ(store.Statements.size(), 3001u);
    EXPECT_EQ(store.Tokens.size(), 10923u);
    EXPECT_EQ(store.Tokens[1].Text, "");
    EXPECT_EQ(store.Records[1].LastToken, 0);
    EXPECT_EQ(Bab.CurrentDialect, "4");
}

// The line gives seven tokens: a, =, 1, :, b, = and 2. Both ends of a range are included, so 2 to
// 3 clears = and 1 and keeps the a and the colon beside them.
TEST_F(StoreTest, RangeResets)
{
    ASSERT_TRUE(read("a = 1: b = 2\r\n"));
    BabInitTokens(store.Tokens, 2, 3);
    EXPECT_EQ(store.Tokens[1].Text, "a");
    EXPECT_EQ(store.Tokens[2].Text, "");
    EXPECT_EQ(store.Tokens[3].Text, "");
    EXPECT_EQ(store.Tokens[4].Text, ":");

    EXPECT_THROW(BabInitTokens(store.Tokens, 5, 4), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusInvalidArgument);
    EXPECT_EQ(support::Reason, 23);
    EXPECT_EQ(store.Tokens[5].Text, "b");
    // The last valid index is size() - 1, so size() itself is refused.
    EXPECT_THROW(BabInitRecords(store.Records, 1, static_cast<int32_t>(store.Records.size())),
                 support::ApplicationError);
    EXPECT_THROW(BabInitStatements(store.Statements, -1, 1), support::ApplicationError);
    EXPECT_EQ(store.Records[1].LastToken, 7);
    BabInitStatements(store.Statements, 1, 2);
    EXPECT_EQ(store.Statements[2].LastToken, 0);
}

TEST_F(StoreTest, OperationsNeedTheEngine)
{
    BabEnd();
    Token t;
    EXPECT_THROW(BabInitToken(t), support::ApplicationError);
    EXPECT_EQ(support::Status, support::StatusNotInitialized);
    EXPECT_THROW(BabInitFile(store, "3"), support::ApplicationError);
}

} // namespace
} // namespace lumbra::testing
