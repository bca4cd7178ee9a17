// The design names of the wizard pages' controls, each written once. The pages reuse names, so
// each page has its own set: 图片框2 is next on FolderPage and AgreementPage alike.
#pragma once

namespace mt::setup {

namespace welcome_names {
inline constexpr const char* next = "图片框1";
inline constexpr const char* cancel = "图片框2";
}  // namespace welcome_names

namespace folder_names {
inline constexpr const char* back = "图片框1";
inline constexpr const char* next = "图片框2";
inline constexpr const char* cancel = "图片框3";
inline constexpr const char* browse = "图片框4";
inline constexpr const char* folder_box = "编辑框1";
inline constexpr const char* folder_to_create = "编辑框_目录";
}  // namespace folder_names

namespace agreement_names {
inline constexpr const char* back = "图片框1";
inline constexpr const char* next = "图片框2";
inline constexpr const char* cancel = "图片框3";
inline constexpr const char* agreement_box = "选择框1";
inline constexpr const char* agreement_link = "透明标签5";
inline constexpr const char* microblog_link = "图片框4";
inline constexpr const char* qq_chat_link = "图片框5";
}  // namespace agreement_names

namespace install_names {
inline constexpr const char* finish = "图片框1";
inline constexpr const char* bar_frame = "分组框1";
inline constexpr const char* bar = "标签1";
inline constexpr const char* progress_timer = "时钟1";
inline constexpr const char* shortcut_option = "选择框1";
inline constexpr const char* start_menu_option = "选择框2";
inline constexpr const char* keep_old_files = "选择框3";
inline constexpr const char* start_menu_folder_to_create = "编辑框1";
inline constexpr const char* copy_source = "编辑框3";
inline constexpr const char* copy_target = "编辑框2";
inline constexpr const char* copy_source_caption = "标签3";
inline constexpr const char* copy_target_caption = "标签2";
}  // namespace install_names

}  // namespace mt::setup
