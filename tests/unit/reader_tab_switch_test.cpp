/*
 * Checks what selecting a tab does after start-up. The header takes the selected category's title
 * label, and every other tab's article box is rewritten from its raw text through
 * render_article_text. The selected tab's own box is left alone, and no request is made. The
 * fixture serves a start-up phrase first, so the header's change is visible.
 */
#include "reader/article_text.h"
#include "reader_fixture.h"

namespace mt::reader {
namespace {

class TabSwitchTest : public ReaderTest {
protected:
    void SetUp() override {
        serve(site("/kep/tj/qidonghuayu/1.txt"), "phrase");
        start();
    }
    // A tab that has shown an article, as the next-article road leaves it.
    void loaded(int t, const char* raw, const char* title) {
        app.categories[t].raw_text = raw;
        app.categories[t].title_label = title;
        app.categories[t].title_box = title;
    }
};

TEST_F(TabSwitchTest, FirstSwitchBeforeAnyArticle) {
    ASSERT_EQ(text(names::header), "phrase");
    // from marks the write log, so only the writes made by the switch are inspected.
    const std::size_t from = fake.writes.size();
    select_tab(4);
    EXPECT_EQ(text(names::header), "");
    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE(t);
        auto writes = writes_to(article_boxes[t], from);
        if (t == 4) {
            EXPECT_TRUE(writes.empty());
        } else {
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].text, "");
        }
    }
    // 27 is the start-up request count; the switch adds none.
    EXPECT_TRUE(fake.http_requests.size() == 27u);
}

TEST_F(TabSwitchTest, HeaderFromTheSelectedTabAndOtherBoxesRebuilt) {
    loaded(0, "甲<be>一<be>二", "甲");
    loaded(2, "<be>P1<be>P2", "");
    loaded(5, "T<be>P1T<be>P2", "T");
    // Box 2 gets unrelated text, so its rebuild shows once another tab is selected.
    fake.write_text(main_window_id, article_boxes[2], content, "scrolled and selected");
    const std::size_t requests = fake.http_requests.size();

    const struct {
        int selected;
        const char* header;
    } steps[] = {{5, "T"}, {2, ""}, {0, "甲"}, {9, ""}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.selected);
        const std::size_t from = fake.writes.size();
        select_tab(step.selected);
        EXPECT_EQ(text(names::header), step.header);
        EXPECT_TRUE(writes_to(article_boxes[step.selected], from).empty());
        for (int t = 0; t < 10; ++t) {
            if (t == step.selected) continue;
            const CategoryState& s = app.categories[t];
            EXPECT_EQ(text(article_boxes[t]), render_article_text(s.raw_text, s.title_box)) << t;
        }
    }
    EXPECT_EQ(text(article_boxes[2]), "　　P1　　P2");
    // Tab 5's rendering, with title box "T", drops the first segment and the T inside "P1T", so
    // both boxes come out equal.
    EXPECT_EQ(text(article_boxes[5]), "　　P1　　P2");
    EXPECT_EQ(fake.http_requests.size(), requests);
}

// The header comes from the title label, the title-line removal from the title box.
TEST_F(TabSwitchTest, UsesLabelForHeaderAndBoxForRemoval) {
    app.categories[1].raw_text = "A<be>B<be>C";
    app.categories[1].title_label = "label";
    app.categories[1].title_box = "A";
    select_tab(1);
    EXPECT_EQ(text(names::header), "label");
    select_tab(0);
    // Title box "A" removes the first segment; B and C become indented paragraphs with a blank
    // line between them.
    EXPECT_EQ(text(article_boxes[1]), "　　B\r\n\r\n　　C");
}

TEST_F(TabSwitchTest, ReselectingTheSelectedTabDoesNothing) {
    select_tab(3);
    const std::size_t from = fake.writes.size();
    // Selecting the tab that is already selected writes nothing at all.
    select_tab(3);
    EXPECT_EQ(fake.writes.size(), from);
}

}  // namespace
}  // namespace mt::reader
