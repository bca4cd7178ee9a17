// The ten essay categories, one row per tab in tab order: everything that differs between tabs.
#pragma once

#include <array>

#include "reader/design_names.h"

namespace mt::reader {

struct Category {
    const char* url_word;  // the category's word in server paths
    const char* tab_caption;
    const char* article_box;  // the EditBox on the tab's page
    int pick_used;            // which draw of the last picking run the address takes (0 or 1)
    bool seeds;               // whether a picking run seeds the generator from the clock first
};

inline constexpr int category_count = 10;

inline constexpr std::array<Category, category_count> category_table{{
    {"qgmw", "情感美文", names::article_box_qgmw, 0, true},
    {"aqmw", "爱情美文", names::article_box_aqmw, 1, true},
    {"sgmw", "伤感美文", names::article_box_sgmw, 1, true},
    {"lzmw", "励志美文", names::article_box_lzmw, 1, false},
    {"jdrz", "经典日志", names::article_box_jdrz, 1, false},
    {"qggs", "情感故事", names::article_box_qggs, 1, true},
    {"yqmw", "友情美文", names::article_box_yqmw, 1, true},
    {"sqsw", "抒情散文", names::article_box_sqsw, 1, true},
    {"xqsb", "心情随笔", names::article_box_xqsb, 1, true},
    {"shsb", "生活随笔", names::article_box_shsb, 1, true},
}};

}  // namespace mt::reader
