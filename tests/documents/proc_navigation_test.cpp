// Navigation by procedure over the index: the list's " ..." item, the next and
// previous buttons, and the guard against the program's own selections.
#include "documents/reading_fixture.h"

#include <string>

namespace lumbra::testing {

namespace {

// Shows a scroll request as the display would: the record becomes the top record.
class ProcNavigationTest : public ReadingTest {
protected:
    // The scroll callback takes the display's place: it reads up to the record, makes it the top
    // record and then selects its procedure. The selection depends on TopRecord, so that must be
    // set before it.
    void SetUp() override
    {
        ReadingTest::SetUp();
        host.onScroll = [](int16_t record) {
            int16_t target = record;
            documents::LmbbParseRecord(target, nullptr);
            Reading().TopRecord = record;
            documents::SelectProcOfTopRecord();
        };
    }
    // Opens the text and shows its first records, as opening a file does.
    void show(const std::string& text)
    {
        open(text);
        int16_t target = 1;
        documents::LmbbParseRecord(target, &label);
        Reading().TopRecord = 1;
        documents::SelectProcOfTopRecord();
    }
    // Selecting in the list's double does not raise a click, so the handler is called here as the
    // window would call it.
    void choose(int item)
    {
        list.select(item);
        documents::cboProc_Click();
    }
    std::string selected() const { return list.text(list.selected()); }
};

// Each procedure takes three records, so A starts at record 1, B at 4 and C at 7; the expected top
// records rest on this.
const char* const ThreeProcs = "Sub A ()\r\nX = 1\r\nEnd Sub\r\n"
                               "Sub B ()\r\nX = 2\r\nEnd Sub\r\n"
                               "Sub C ()\r\nX = 3\r\nEnd Sub\r\n";

} // namespace

TEST_F(ProcNavigationTest, ChoosingMoreReadsOnToTheNextProcedureAndShowsIt)
{
    show(ThreeProcs);
    ASSERT_EQ(list.items, (std::vector<std::string>{"A", " ..."})) << "one entry before the more item";
    // Just A has been read so far, so index 1 is the " ..." item. Choosing it reads on to B and
    // puts B in that place, with a new " ..." after it.
    choose(1);
    EXPECT_EQ(selected(), "B");
    EXPECT_EQ(Reading().TopRecord, 4);
    EXPECT_EQ(list.items.back(), " ...");
    EXPECT_GE(bar.max, 5) << "the scroll bar reaches the shown record";
    EXPECT_EQ(host.enables, host.disables);
}

TEST_F(ProcNavigationTest, ChoosingMoreWhenNoProcedureFollowsSelectsTheLastEntry)
{
    show("Sub A ()\r\nEnd Sub\r\nSub B ()\r\nEnd Sub\r\n' the end\r\nDim Z\r\n");
    choose(1); // B is found
    ASSERT_EQ(selected(), "B");
    choose(2); // nothing after B
    // Reading reached the end of the text without another procedure, so the " ..." item is removed
    // and the selection falls back to B.
    EXPECT_EQ(list.items, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(selected(), "B");
    EXPECT_FALSE(App().InputFile);
}

TEST_F(ProcNavigationTest, NextWalksTheProceduresAndStaysOnTheLastOne)
{
    show(ThreeProcs);
    documents::cmdProcNext_Click();
    EXPECT_EQ(selected(), "B");
    EXPECT_EQ(label.last(), "Record: 4");
    documents::cmdProcNext_Click();
    EXPECT_EQ(selected(), "C");
    EXPECT_EQ(Reading().TopRecord, 7);
    documents::cmdProcNext_Click(); // reads to the end: the list is complete
    documents::cmdProcNext_Click();
    EXPECT_EQ(selected(), "C") << "next on the last procedure keeps the selection";
    EXPECT_EQ(list.items, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(host.busy);
}

TEST_F(ProcNavigationTest, PreviousFromInsideAProcedureGoesToTheOneBeforeIt)
{
    show(ThreeProcs);
    documents::cmdProcNext_Click();
    documents::cmdProcNext_Click();
    ASSERT_EQ(Reading().TopRecord, 7);
    // Record 8 is inside C (7 to 9). Previous goes to B at 4, not to the start of C; from record 2
    // nothing comes before A, so it goes to record 1.
    Reading().TopRecord = 8; // scrolled into C
    documents::cmdProcPrev_Click();
    EXPECT_EQ(selected(), "B");
    EXPECT_EQ(Reading().TopRecord, 4);
    Reading().TopRecord = 2; // inside the first procedure: its own start
    documents::cmdProcPrev_Click();
    EXPECT_EQ(selected(), "A");
    EXPECT_EQ(Reading().TopRecord, 1);
}

TEST_F(ProcNavigationTest, TheProgramsOwnSelectionDoesNotNavigate)
{
    show(ThreeProcs);
    choose(1);
    const size_t scrolls = host.scrolledTo.size();
    // The guard works for one click: the handler returns without scrolling and sets the flag back
    // to true.
    Reading().ProcComboClickEnabled = false;
    list.select(0);
    documents::cboProc_Click();
    EXPECT_EQ(host.scrolledTo.size(), scrolls);
    EXPECT_TRUE(Reading().ProcComboClickEnabled) << "the next choice navigates again";
}

TEST_F(ProcNavigationTest, AMoreItemThatCannotStandForProceduresIsAProgramError)
{
    show(ThreeProcs);
    // The index holds one procedure (upper bound 0), so list index 1 can only be the " ..." item.
    // Any other text there means that list and index disagree, which is reported in a message
    // before the throw.
    list.items.back() = "stray";
    list.select(1);
    EXPECT_THROW(documents::cboProc_Click(), support::ApplicationError);
    ASSERT_EQ(sink.shown.size(), 1U);
    EXPECT_EQ(sink.shown[0].text.rfind("cboProc_Click -- LMBR -- Assertion Failure\r\n\r\n", 0), 0U);
    EXPECT_NE(sink.shown[0].text.find("ListIndex = 1\r\nListCount = 2\r\nUBound(vLmbProc) = 0\r\nValue =|stray|"),
              std::string::npos)
        << sink.shown[0].text;
}

} // namespace lumbra::testing
