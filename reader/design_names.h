// The design names of the reader's controls and menu items, each written once.
#pragma once

namespace mt::reader::names {

// ReaderMainWindow
inline constexpr const char* minimize_button = "最小化";
inline constexpr const char* close_button = "关闭";
inline constexpr const char* ad_link = "透明标签12";
inline constexpr const char* header = "透明标签7";
inline constexpr const char* tabs = "高级选择夹1";
inline constexpr const char* next_article_button = "按钮2";
inline constexpr const char* network_timer = "时钟1";
inline constexpr const char* statistics_browser = "超文本浏览框1";

// The article box on each tab's page, by the category's word in server paths.
inline constexpr const char* article_box_qgmw = "编辑框2";
inline constexpr const char* article_box_aqmw = "编辑框3";
inline constexpr const char* article_box_sgmw = "编辑框19";
inline constexpr const char* article_box_lzmw = "编辑框23";
inline constexpr const char* article_box_jdrz = "编辑框16";
inline constexpr const char* article_box_qggs = "编辑框30";
inline constexpr const char* article_box_yqmw = "编辑框31";
inline constexpr const char* article_box_sqsw = "编辑框35";
inline constexpr const char* article_box_xqsb = "编辑框44";
inline constexpr const char* article_box_shsb = "编辑框39";

// The main window's menu: its hidden menu-bar item holds the tray menu.
inline constexpr const char* tray_menu = "托盘菜单";
inline constexpr const char* menu_site_home = "墨桐轩官网";
inline constexpr const char* menu_submission_help = "在线投稿说明";
inline constexpr const char* menu_follow = "关注墨桐轩";
inline constexpr const char* menu_microblog = "新浪微博";
inline constexpr const char* menu_qq_space = "QQ空间";
inline constexpr const char* menu_qq_group = "墨桐轩QQ群";
inline constexpr const char* menu_about_product = "关于墨桐轩美文";
inline constexpr const char* menu_about_maker = "关于墨桐轩";
inline constexpr const char* menu_exit = "退出";

// OfflineNoticeWindow
inline constexpr const char* offline_quit_button = "按钮1";

}  // namespace mt::reader::names
