// The window toolkit on Win32: windows and controls built from their definitions, the message
// loop, the event model, properties, tray icon and menus. A program runs it as the ProgramToolkit
// of program_toolkit.h, which adds the system services and picture formats the program uses.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/toolkit.h"
#include "common/window_definition.h"

namespace mt {
enum class Slot;
}

namespace mt::win32 {

struct WindowState;
struct Control;
struct Picture;
enum class Notification : int;

class Win32Toolkit : public mt::Toolkit {
public:
    // A decoder of one picture format; nullptr when the bytes do not decode.
    using PictureDecoder = std::unique_ptr<Picture> (*)(std::string_view bytes);

    // The decoders of the formats the program's pictures have; nullptr for a format it has none
    // of, whose pictures then stay empty as broken ones do.
    Win32Toolkit(PictureDecoder png, PictureDecoder jpeg);
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    // Initialises OLE and the common controls, makes the program's folder the current directory,
    // loads the start window and runs the message loop until the last window is gone.
    int run(const WindowDefinition& start_window, void* context);

    bool load_window(const WindowDefinition& window, bool modal) override;
    void destroy_window(WindowId window) override;
    bool window_exists(WindowId window) override;
    int show_message(const GbkText& text, int buttons, const GbkText& title) override;
    void end_program(int code) override;
    void process_events() override;

    std::int64_t read_number(WindowId window, std::string_view control, Property property,
                             int member = whole_value) override;
    GbkText read_text(WindowId window, std::string_view control, Property property) override;
    void write_number(WindowId window, std::string_view control, Property property,
                      std::int64_t value, int member = whole_value) override;
    void write_text(WindowId window, std::string_view control, Property property,
                    const GbkText& value) override;

    int cursor_x() override;
    int cursor_y() override;
    std::uintptr_t window_handle_of(WindowId window, std::string_view control) override;
    void set_focus(WindowId window, std::string_view control) override;
    void move_window(WindowId window, std::string_view control, std::optional<int> left,
                     std::optional<int> top, std::optional<int> width,
                     std::optional<int> height) override;

    bool set_tray_icon(WindowId window, std::string_view ico_bytes, const GbkText& tip) override;
    void popup_tray_menu(WindowId window, std::string_view item) override;

    std::string_view program_resource(std::string_view name) override;
    std::uint32_t tick_count() override;

    // The services every program uses; the network and the installer's operations are the
    // ProgramToolkit's.
    void open_url(const GbkText& address) override;
    bool write_file(const GbkText& path, std::initializer_list<std::string_view> blocks) override;
    GbkText own_executable_name() override;
    std::vector<ProcessEntry> list_processes() override;

    // Inner working, used by the window procedures of window_procedure.cpp and controls.cpp.
    // Turns a notification of a control (nullptr: the window itself) into its event and calls
    // the bound handler.
    EventResult notify(WindowState& window, Control* control, Notification notification, int x = 0,
                       int y = 0, int keys = 0, int tray_kind = 0);
    void notify_menu_item(WindowState& window, std::size_t item);
    HINSTANCE instance() const { return instance_; }
    // Decoded pictures by resource name, cached; a window's preparation is taken in first.
    const Picture* picture(const char* name);
    bool has_picture(std::string_view name) const;
    // Waits for the window's preparation, if any, and takes in its pictures and ground.
    void take_preparation(WindowState& window);
    HFONT font(const FontSpec& spec);
    void window_destroyed(WindowState& window);
    UINT taskbar_created_message() const { return taskbar_created_message_; }

private:
    POINT cursor() const;
    WindowState* find(WindowId window);
    // The window and, unless `control` is "", its control; false when either is missing.
    bool find_target(WindowId id, std::string_view name, WindowState*& window, Control*& control);
    // properties.cpp: one slot of the window (control nullptr) or of a control.
    std::int64_t read_slot(WindowState& window, Control* control, Slot slot);
    GbkText read_slot_text(WindowState& window, Control* control, Slot slot);
    void write_slot(WindowState& window, Control* control, Slot slot, std::int64_t value);
    void write_slot_text(WindowState& window, Control* control, Slot slot, const GbkText& value);
    Control* find(WindowId window, std::string_view control);
    void register_classes();
    bool filter_message(MSG& message);
    // One message of any of the loops: filtered, translated and dispatched.
    void dispatch(MSG& message);
    void pump_until_gone(WindowId window);
    void reap();
    void remove_tray_icon(WindowState& window);
    // Gives back what an open window holds beyond its own window: its tray icon, timers and
    // browsers. Both ends of a window's life take this path: its destruction and the program's.
    void release(WindowState& window);

    void* context_ = nullptr;
    HINSTANCE instance_ = nullptr;
    bool ole_ready_ = false;
    int dispatch_depth_ = 0;
    // While a mouse event's handler runs: the screen position of that event's message.
    std::optional<POINT> event_cursor_;
    UINT taskbar_created_message_ = 0;
    PictureDecoder decode_png_ = nullptr;
    PictureDecoder decode_jpeg_ = nullptr;
    std::unordered_map<WindowId, std::unique_ptr<WindowState>> windows_;
    // Destroyed windows whose state a running handler may still hold; freed at the top level.
    std::vector<std::unique_ptr<WindowState>> graveyard_;
    std::unordered_map<std::string, HFONT> fonts_;
    std::unordered_map<std::string, std::unique_ptr<Picture>> pictures_;
};

}  // namespace mt::win32
