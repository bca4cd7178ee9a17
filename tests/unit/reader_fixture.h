// A reader on the in-memory toolkit, with the server's files scripted per test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/fake_toolkit.h"
#include "reader/main_window.h"
#include "reader/reader_app.h"
#include "settings.h"

namespace mt::reader {

// The article boxes in tab order, as the design names them.
inline const char* const article_boxes[10] = {names::article_box_qgmw, names::article_box_aqmw,
                                              names::article_box_sgmw, names::article_box_lzmw,
                                              names::article_box_jdrz, names::article_box_qggs,
                                              names::article_box_yqmw, names::article_box_sqsw,
                                              names::article_box_xqsb, names::article_box_shsb};
// Entry t is the path word of tab t. It must stay in the same order as article_boxes, with ten
// entries, because list_file, prefix_file and article_prefix index it by tab.
inline const char* const url_words[10] = {"qgmw", "aqmw", "sgmw", "lzmw", "jdrz",
                                          "qggs", "yqmw", "sqsw", "xqsb", "shsb"};

// Concatenates with no separator, so path must begin with its own slash.
inline GbkText site(const char* path) { return GbkText(settings::maker_site) + path; }
// For tab 0 this is the site root followed by "/kep/qgmw/2.txt". The tab's comma list comes from
// 2.txt and its address prefix from 1.txt. A tab outside 0..9 reads past url_words.
inline GbkText list_file(int tab) { return site("/kep/") + url_words[tab] + "/2.txt"; }
inline GbkText prefix_file(int tab) { return site("/kep/") + url_words[tab] + "/1.txt"; }
inline GbkText article_prefix(int tab) {
    // serve_categories puts this loopback prefix into each tab's 1.txt. An article address is then
    // this prefix, a picked item and ".txt", e.g. ".../zvkpt/qgmw/7.txt".
    return GbkText("http://127.0.0.1:18936/zvkpt/") + url_words[tab] + "/";
}

// Fixture owning one in-memory toolkit and one ReaderApp bound to it. Tests script HTTP answers
// first, then call start(), then drive controls and read back what the app wrote.
class ReaderTest : public ::testing::Test {
protected:
    ReaderTest() {
        // Scripted in the constructor, so it is in place before any test calls start(). The
        // process list holds the executable's name exactly once.
        fake.executable_name = "墨桐轩美文.exe";
        fake.processes = {{.process_id = 4, .exe_name = "explorer.exe"},
                          {.process_id = 8, .exe_name = "墨桐轩美文.exe"}};
        // The length 8 is given explicitly because the leading NUL bytes would end a C string at
        // length zero.
        fake.resources["PROGRAM_ICO"] = std::string("\0\0\1\0icon", 8);
    }

    void serve(const GbkText& address, const char* body) {
        // The body is taken up to its first NUL, so a scripted body cannot carry NUL bytes.
        fake.answer_http(address, ByteBlock(std::string(body)));
    }
    // Every category with a prefix on the loopback server and the given list.
    void serve_categories(const char* list) {
        // Every tab gets the same list but its own prefix, so a request address shows which tab's
        // prefix was used.
        for (int t = 0; t < 10; ++t) {
            serve(list_file(t), list);
            serve(prefix_file(t), article_prefix(t).c_str());
        }
    }
    // Anything served after this call is too late for start-up's own downloads.
    void start() { fake.start(reader_main_window(), &app); }

    GbkText text(const char* control) {
        return fake.read_text(main_window_id, control, Property::caption);
    }
    // member defaults to the whole value. A part such as font_underline reads one piece of the
    // font property.
    std::int64_t number(const char* control, Property property, int member = whole_value) {
        return fake.read_number(main_window_id, control, property, member);
    }
    void select_tab(int t) { fake.select_tab(main_window_id, names::tabs, t); }
    void click_next() { fake.click(main_window_id, names::next_article_button); }

    // Writes recorded from index `from` on that name the control.
    std::vector<testing::RecordedWrite> writes_to(const char* control, std::size_t from = 0) {
        // To see only writes made after some point, pass the writes.size() taken at that point.
        std::vector<testing::RecordedWrite> out;
        for (std::size_t i = from; i < fake.writes.size(); ++i) {
            if (fake.writes[i].control == control) out.push_back(fake.writes[i]);
        }
        return out;
    }

    // fake is declared before app, so it is built first and app{fake} binds to a live toolkit.
    // Destruction runs in reverse, so app goes first.
    testing::FakeToolkit fake;
    ReaderApp app{fake};
};

}  // namespace mt::reader
