// The design names of the uninstaller window's controls, each written once.
#pragma once

namespace mt::unsetup::names {

inline constexpr const char* remove_button = "图形按钮1";
inline constexpr const char* cancel_button = "图形按钮2";

}  // namespace mt::unsetup::names
