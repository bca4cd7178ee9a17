/*
 * Tests call pick_random_article_number directly on a started app. It splits the current tab's
 * comma list into items and fills app.picks with three draws, each taken as an item index modulo
 * the item count. Tabs 3 and 4 draw from the generator as it stands. The others seed it from the
 * toolkit's tick clock, adding seed_offset when seeding twice in one tick. The function returns
 * false when the program ends during the event pumping between draws. All tabs share app.random,
 * so one tab's seeding carries over into the next tab's draws.
 */
#include <set>

#include "reader/handlers.h"
#include "reader_fixture.h"

namespace mt::reader {
namespace {

class PickingTest : public ReaderTest {
protected:
    // Runs on tab t with the list, one tick of the clock apart each, and gathers every pick.
    std::multiset<std::string> picks_over_runs(int t, const char* list, int runs) {
        app.categories[t].number_list = list;
        std::multiset<std::string> seen;
        for (int i = 0; i < runs; ++i) {
            fake.ticks += 1;
            EXPECT_TRUE(pick_random_article_number(app, t));
            for (const GbkText& pick : app.picks) seen.insert(pick.str());
        }
        return seen;
    }
};

// With one item there is nothing to choose: all three picks take it and the generator is not
// advanced.
TEST_F(PickingTest, OneItemFillsAllThreeWithoutDrawing) {
    start();
    app.categories[3].number_list = "42";
    EXPECT_TRUE(pick_random_article_number(app, 3));
    EXPECT_EQ(app.picks[0], "42");
    EXPECT_EQ(app.picks[1], "42");
    EXPECT_EQ(app.picks[2], "42");
    EXPECT_EQ(app.random.state, RandomGenerator{}.state);
}

// 200 runs of three picks make it very likely every item comes out. The distinct picks must equal
// the items exactly.
TEST_F(PickingTest, ItemsAreTakenVerbatim) {
    start();
    const struct {
        const char* list;
        std::set<std::string> items;
    } cases[] = {
        {"7,,9", {"7", "", "9"}},              // the empty item counts
        {"5,6,", {"5", "6"}},                  // no empty last item
        {",8", {"", "8"}},                     // an empty first item
        {"1, 2,3\r\n", {"1", " 2", "3\r\n"}},  // blanks and line breaks stay
        {"情感,美文", {"情感", "美文"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        auto seen = picks_over_runs(0, c.list, 200);
        std::set<std::string> distinct(seen.begin(), seen.end());
        EXPECT_EQ(distinct, c.items);
    }
}

TEST_F(PickingTest, EmptyListDrawsNothing) {
    start();
    // Non-empty starting picks prove that an empty list clears them rather than leaving them.
    app.picks = {"1", "2", "3"};
    app.categories[4].number_list = "";
    EXPECT_TRUE(pick_random_article_number(app, 4));
    EXPECT_EQ(app.picks[0], "");
    EXPECT_EQ(app.picks[1], "");
    EXPECT_EQ(app.picks[2], "");
    EXPECT_EQ(app.random.state, RandomGenerator{}.state);
}

// Tabs 3 and 4 continue the generator from its start state: the C library's 41, 18467, 6334, ...
TEST_F(PickingTest, UnseededTabsRepeatOnEveryStart) {
    for (int t : {3, 4}) {
        SCOPED_TRACE(t);
        for (int start_of_program = 0; start_of_program < 2; ++start_of_program) {
            testing::FakeToolkit tk;
            // Two program starts at different clock values give the same picks, so these tabs
            // never read the clock. Items "1" to "7" sit at indices 0 to 6.
            tk.ticks = 5000 + 777 * start_of_program;
            ReaderApp reader{tk};
            tk.start(reader_main_window(), &reader);
            reader.categories[t].number_list = "1,2,3,4,5,6,7";
            ASSERT_TRUE(pick_random_article_number(reader, t));
            EXPECT_EQ(reader.picks[0], "7");  // 41 % 7 = 6
            EXPECT_EQ(reader.picks[1], "2");  // 18467 % 7 = 1
            EXPECT_EQ(reader.picks[2], "7");  // 6334 % 7 = 6
        }
    }
}

TEST_F(PickingTest, SeededTabsStartFromTheClock) {
    start();
    fake.ticks = 123456;
    app.categories[0].number_list = "1,2,3,4,5,6,7";
    app.categories[3].number_list = "1,2,3,4,5,6,7";
    ASSERT_TRUE(pick_random_article_number(app, 0));
    RandomGenerator from_clock;
    seed_random(from_clock, 123456);
    for (int draw = 0; draw < 3; ++draw) {
        // The items are "1" to "7", so a draw d picks 1 + d % 7.
        EXPECT_EQ(app.picks[draw], to_text(1 + next_random(from_clock) % 7));
    }
    // Tab 3 now continues the sequence seeded there.
    ASSERT_TRUE(pick_random_article_number(app, 3));
    EXPECT_EQ(app.picks[0], to_text(1 + next_random(from_clock) % 7));
}

TEST_F(PickingTest, TwoSeedingsWithinOneTickDiffer) {
    start();
    app.categories[5].number_list = "1,2";
    for (std::uint32_t tick : {0u, 255u, 1000u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(tick);
        fake.ticks = tick;
        // seed_offset is read after the first call: the second seeding in the same tick uses tick
        // plus that offset. The unsigned subtraction wraps, so the row at 0xFFFFFFF0 still yields
        // the offset.
        app.random.seed_offset = 0;
        ASSERT_TRUE(pick_random_article_number(app, 5));
        std::uint32_t first_seed = tick;
        std::uint32_t second_seed = tick + app.random.seed_offset;
        std::uint32_t difference = second_seed - first_seed;
        EXPECT_GE(difference, 100u);
        EXPECT_LE(difference, 355u);
        ASSERT_TRUE(pick_random_article_number(app, 5));
        RandomGenerator expected;
        seed_random(expected, second_seed);
        next_random(expected), next_random(expected), next_random(expected);
        EXPECT_EQ(app.random.state, expected.state);
    }
}

TEST_F(PickingTest, StopsAtOnceWhenTheWindowCloses) {
    start();
    app.categories[2].number_list = "1,2,3";
    app.picks = {"a", "b", "c"};
    // The close runs during the pumping after the first draw. The function then returns false,
    // leaving picks 1 and 2 unchanged.
    fake.queue([&] { fake.click(main_window_id, names::close_button); });
    EXPECT_FALSE(pick_random_article_number(app, 2));
    EXPECT_NE(app.picks[0], "a");  // the first draw was made before events ran
    EXPECT_EQ(app.picks[1], "b");
    EXPECT_EQ(app.picks[2], "c");
    EXPECT_TRUE(fake.ended);
    EXPECT_TRUE(fake.calls_after_end.empty());
}

}  // namespace
}  // namespace mt::reader
