// The one interface through which the programs' handlers reach windows and the system. The Win32
// toolkit (common/win32) and the in-memory one of the host tests (common/testing) implement it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "text.h"
#include "window_definition.h"

namespace mt {

// Property numbers; several names share a number, as the kinds of control give it its meaning.
enum class Property : int {
    left = 0,
    top = 1,
    width = 2,
    height = 3,
    visible = 5,
    disabled = 6,
    caption = 8,  // also an edit box's content and a timer's interval (ms, 0 stops)
    font = 10,
    text_colour = 11,  // also a browser box's address
    current_tab = 12,  // 0-based
    check_state = 18,  // 1 ticked
};
inline constexpr Property content = Property::caption;
inline constexpr Property interval = Property::caption;
inline constexpr Property address = Property::text_colour;
inline constexpr int whole_value = -1;
inline constexpr int font_underline = 4;  // member of Property::font

// show_message buttons and results
inline constexpr int buttons_ok = 0;
inline constexpr int buttons_yes_no = 4;
enum MessageResult : int {
    result_ok = 0,
    result_cancel,
    result_abort,
    result_retry,
    result_ignore,
    result_yes,
    result_no
};

struct ProcessEntry {
    std::uint32_t process_id = 0;
    GbkText exe_name;  // without folder
    std::uint32_t module_id = 0;
    std::uint32_t parent_process_id = 0;
    std::int32_t base_priority = 0;
    std::uint32_t thread_count = 0;
};

// An open directory search of find_file, owned by the caller; empty when none is held.
struct FileSearch {
    std::uintptr_t handle = 0;
    bool held() const { return handle != 0; }
};

// What write_registry_value stores: an integer as REG_DWORD, a text as REG_SZ, a byte block as
// REG_BINARY.
using RegistryValue = std::variant<std::int64_t, GbkText, ByteBlock>;

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Windows and events. The window itself is the control "".
    virtual bool load_window(const WindowDefinition& window, bool modal) = 0;
    virtual void destroy_window(WindowId window) = 0;  // deferred until events run again
    virtual bool window_exists(WindowId window) = 0;   // false once the destruction took effect
    virtual int show_message(const GbkText& text, int buttons, const GbkText& title) = 0;
    // Never returns on Windows; a handler returns right after calling it all the same.
    virtual void end_program(int code) = 0;
    virtual void process_events() = 0;

    virtual std::int64_t read_number(WindowId window, std::string_view control, Property property,
                                     int member = whole_value) = 0;
    virtual GbkText read_text(WindowId window, std::string_view control, Property property) = 0;
    virtual void write_number(WindowId window, std::string_view control, Property property,
                              std::int64_t value, int member = whole_value) = 0;
    virtual void write_text(WindowId window, std::string_view control, Property property,
                            const GbkText& value) = 0;

    // The cursor in screen coordinates; in a mouse event's handler, where that event happened.
    virtual int cursor_x() = 0;
    virtual int cursor_y() = 0;
    virtual std::uintptr_t window_handle_of(WindowId window, std::string_view control) = 0;
    virtual void set_focus(WindowId window, std::string_view control) = 0;
    // Left, top, width, height: omitted keeps the current value; width or height -1 as well.
    virtual void move_window(WindowId window, std::string_view control, std::optional<int> left,
                             std::optional<int> top, std::optional<int> width,
                             std::optional<int> height) = 0;

    // One notification-area icon per window (id 100), removed with the window.
    virtual bool set_tray_icon(WindowId window, std::string_view ico_bytes, const GbkText& tip) = 0;
    // Pops up the items below `item` of the window's menu at the cursor, as a tray menu does.
    virtual void popup_tray_menu(WindowId window, std::string_view item) = 0;

    // A binary resource of the running program (pictures, the icon file); empty when absent.
    virtual std::string_view program_resource(std::string_view name) = 0;
    virtual std::uint32_t tick_count() = 0;  // GetTickCount

    // System services.
    virtual ByteBlock http_get_bytes(const GbkText& address) = 0;
    virtual bool is_network_up() = 0;
    virtual void open_url(const GbkText& address) = 0;
    virtual bool write_file(const GbkText& path,
                            std::initializer_list<std::string_view> blocks) = 0;
    virtual GbkText own_executable_name() = 0;
    virtual std::vector<ProcessEntry> list_processes() = 0;

    // Files, folders, registry, processes and shell links of the installer and uninstaller.
    // Empties a folder tree and removes it; refuses empty paths and drive roots.
    virtual bool delete_directory(const GbkText& path) = 0;
    virtual bool delete_file(const GbkText& path) = 0;
    // A value (path split at its last '\') or else the key of the whole path.
    virtual bool delete_registry_item(int root, const GbkText& path) = 0;
    virtual bool write_registry_value(int root, const GbkText& path,
                                      const RegistryValue& value) = 0;
    // show_mode 1 to 6, clamped: SW_HIDE, SW_SHOWNORMAL, ... SW_MINIMIZE.
    virtual bool run_program(const GbkText& command_line, bool wait, int show_mode = 2) = 0;
    // A system folder by number (folder_desktop ... of install_layout.h), ending with '\'; empty
    // on failure.
    virtual GbkText special_folder_path(int number) = 0;
    // Saves link (+ ".lnk" unless its file name holds a '.'); empty optional texts are not set.
    virtual bool create_shortcut(const GbkText& link, const GbkText& target,
                                 const GbkText& description = {}, const GbkText& arguments = {},
                                 const GbkText& working_folder = {}) = 0;
    virtual bool create_directory(const GbkText& path) = 0;  // one level, default security
    virtual bool copy_file(const GbkText& source, const GbkText& target) = 0;  // overwrites
    // A folder counts too.
    virtual bool file_exists(const GbkText& path) = 0;
    // A non-empty pattern starts a new search in `search`, an empty one continues it. The next
    // matching entry's name; empty at the end, which also closes the search.
    virtual GbkText find_file(const GbkText& pattern, int mask, bool non_directory,
                              FileSearch& search) = 0;
    virtual void close_find(FileSearch& search) = 0;
    // The system's folder browser; empty when cancelled.
    virtual GbkText browse_for_folder(const GbkText& title, bool include_files = false) = 0;
};

}  // namespace mt
