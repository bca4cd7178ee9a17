// The reader's state: what the design data keeps in off-window controls of its main window, held
// as plain fields, with the design names of those controls beside them.
#pragma once

#include <array>
#include <cstdint>

#include "common/random.h"
#include "common/text.h"
#include "common/toolkit.h"
#include "reader/categories.h"

namespace mt::reader {

inline constexpr WindowId main_window_id = 0x52010001;
inline constexpr WindowId offline_notice_id = 0x520105D8;

// Written by start-up from the server's files, then kept unchanged.
struct RemoteConfig {
    GbkText update_flag;     // 是否更新
    GbkText stop_flag;       // 停止使用
    GbkText reminder_count;  // 文章阅读次数
    GbkText ad_caption;      // 广告名称
    GbkText ad_url;          // 广告网址
    GbkText ad_width;        // 广告字数
    GbkText startup_phrase;  // 启动话语
};

struct CategoryState {
    GbkText number_list;  // <tab_caption>数值获取地址
    GbkText url_prefix;   // 网站前段地址 / <tab_caption>前段地址
    GbkText current_url;  // <tab_caption>地址
    GbkText raw_text;
    GbkText end_marker = "<be>";
    // The title is held twice, as in the design: the header is taken from the label, the
    // title-line removal from the box. Both always hold the same text.
    GbkText title_label;
    GbkText title_box = "<be>";
};

struct ReaderApp {
    explicit ReaderApp(Toolkit& toolkit);

    Toolkit& toolkit;
    RemoteConfig config;
    std::array<CategoryState, category_count> categories;
    RandomGenerator random;

    std::array<GbkText, 3> picks;  // 随机数值, 编辑框4, 编辑框5: the draws of the last run

    // Constant boxes of the design, written by nothing.
    GbkText pick_repeats = "56";      // 编辑框6
    GbkText required_box_7 = "89";    // 编辑框7: only required to be non-empty
    GbkText required_box_8 = "84";    // 编辑框8: likewise
    GbkText article_suffix = ".txt";  // 固定txt
    GbkText title_start_marker = "";  // 编辑框12

    std::int32_t next_click_counter = 0;
    GbkText click_counter_text;  // 编辑框40

    int dragging = 0;
    int last_cursor_x = 0;
    int last_cursor_y = 0;
};

}  // namespace mt::reader
