// The in-memory toolkit of the host tests: windows and properties in maps, scripted HTTP answers
// and network tests, recorded message boxes and opened links, and a queue of pending events that
// process_events, message boxes and modal waits run, as the Win32 message loop would.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/install_layout.h"
#include "common/toolkit.h"

namespace mt::testing {

struct RecordedProgram {
    GbkText command_line;
    bool wait = false;
    int show_mode = 2;
};

struct RecordedShortcut {
    GbkText file;  // the link file's path
    GbkText target;
    GbkText description;
    GbkText arguments;
    GbkText working_folder;
};

struct RecordedRegistryWrite {
    int root = 0;
    GbkText path;
    RegistryValue value;
};

struct RecordedMessage {
    GbkText text;
    int buttons = 0;
    GbkText title;
};

struct RecordedTrayIcon {
    WindowId window = 0;
    std::string ico_bytes;
    GbkText tip;
};

// What a test sees of one property write, in order, for checks of sequence.
struct RecordedWrite {
    WindowId window = 0;
    std::string control;
    Property property = Property::left;
    int member = whole_value;
    std::optional<std::int64_t> number;
    std::optional<GbkText> text;
};

// A move_window call that changed the target's rectangle: the new one.
struct RecordedMove {
    WindowId window = 0;
    std::string control;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class FakeToolkit : public Toolkit {
public:
    FakeToolkit();
    ~FakeToolkit() override;

    // --- Driving the program -------------------------------------------------------------
    // Loads the start window as the program's start does (Created, then shown); handlers get
    // `context`. Returns after Created has returned and the destructions it asked for are done;
    // pending events are not run.
    void start(const WindowDefinition& start_window, void* context);
    // Runs pending events until none is left (the message loop while idle).
    void run_pending();
    // Queues an action to run the next time events are handled (process_events, a message box,
    // a modal wait, run_pending). Actions use the user-action calls below.
    void queue(std::function<void()> action);

    // User actions: each raises the bound event at once, as a real one would when handled. Mouse
    // and key input reaches only a shown, enabled window and a visible, enabled control; timer,
    // tray and menu events come to a hidden or disabled window as well. When the outermost
    // action returns, the destructions asked for are carried out.
    void click(WindowId window, std::string_view control);  // Clicked
    // LeftButtonPressed; returns false when the handler dropped the press.
    bool press(WindowId window, std::string_view control, int x = 0, int y = 0);
    void release(WindowId window, std::string_view control, int x = 0, int y = 0);
    void move_mouse(WindowId window, std::string_view control, int x = 0, int y = 0);
    // Selects a tab; TabChanged comes only when the selection changes.
    void select_tab(WindowId window, std::string_view tab_control, int index);
    void tick(WindowId window, std::string_view timer);  // TimerTick, only while interval > 0
    void tray_event(WindowId window, int kind);
    void select_menu_item(WindowId window, std::string_view item);
    void press_escape(WindowId window);  // closes the window where its definition says so

    // --- Scripted system ------------------------------------------------------------------
    void answer_http(const GbkText& address, ByteBlock body);  // also for error pages
    void fail_http(const GbkText& address);                    // request fails: empty block
    // Runs while the request blocks (no events run); for tests of what happens around it.
    std::function<void(const GbkText& address)> on_http;
    // Answers of is_network_up, one per call; when used up, network_up_default.
    std::deque<bool> network_answers;
    bool network_up_default = true;
    // Answers of show_message, one per box; when used up, OK for buttons 0 and Yes for 4. While a
    // box is open, pending events run first (a box is a wait).
    std::deque<int> message_answers;
    std::vector<ProcessEntry> processes;
    GbkText executable_name = "program.exe";
    std::uint32_t ticks = 1000;  // tick_count; tests move it
    // What an unset text colour reads as: the system's window-text colour, black by default.
    Colour system_text_colour = black;
    int cursor_screen_x = 0;
    int cursor_screen_y = 0;
    std::map<std::string, std::string, std::less<>> resources;
    bool file_writes_fail = false;

    // --- In-memory disk and registry ---------------------------------------------------------
    // Paths compare without case (ASCII letters outside double-byte characters) as on Windows;
    // a relative path lies in current_directory. Every folder but a drive root lists "." and
    // ".." first, then its entries in name order. The disk starts with "C:\" and the current
    // directory; the current directory itself cannot be removed, nor an entry in use.
    GbkText current_directory = "C:\\work";
    void add_folder(const GbkText& path);  // with its parents
    void add_file(const GbkText& path, std::string bytes,
                  std::uint32_t attributes = attribute_archive);  // with its folders
    void set_in_use(const GbkText& path, bool in_use = true);
    bool disk_has(const GbkText& path);
    bool is_folder(const GbkText& path);
    std::optional<std::string> file_bytes(const GbkText& path);
    std::vector<GbkText> disk_paths();  // every entry's full path, in name order
    // special_folder_path answers; other numbers give an empty text.
    std::map<int, GbkText> special_folders = {{folder_desktop, "C:\\users\\root\\Desktop\\"}};
    void add_registry_key(int root, const GbkText& key);  // with its parents
    bool registry_key_exists(int root, const GbkText& key);
    std::optional<RegistryValue> registry_value(int root, const GbkText& key, const GbkText& name);
    bool run_program_fails = false;
    // Paths whose write_registry_value fails, as without the right to write under their key.
    std::vector<GbkText> registry_write_failures;
    std::deque<GbkText> browse_answers;  // one per browse_for_folder; empty when used up

    // --- What the program did --------------------------------------------------------------
    std::vector<GbkText> http_requests;  // every address, in order
    int network_tests = 0;
    std::vector<RecordedMessage> messages;
    std::vector<GbkText> opened_urls;
    std::vector<RecordedTrayIcon> tray_icons;                  // every set_tray_icon call
    std::vector<std::pair<WindowId, std::string>> tray_menus;  // popup_tray_menu calls
    std::map<std::string, std::string> files;                  // write_file results by path
    std::vector<RecordedWrite> writes;
    std::vector<std::pair<WindowId, std::string>> focus_calls;
    // Presses that hid a box's caret (its press_hides_caret option), in order.
    std::vector<std::pair<WindowId, std::string>> carets_hidden;
    std::vector<RecordedMove> moves;
    // The file, registry, process and shell calls, and destroy_window requests, in order, as
    // "call argument...", e.g. "delete_file C:\x.lnk", "delete_registry_item 4 SOFTWARE\x".
    std::vector<std::string> system_log;
    std::vector<RecordedProgram> programs_run;
    std::vector<RecordedShortcut> shortcuts;
    std::vector<RecordedRegistryWrite> registry_writes;
    std::vector<std::pair<GbkText, bool>> browse_calls;  // title, include files
    bool ended = false;
    int exit_code = -1;
    // Toolkit calls made after the program ended (no-ops), by name; window_exists is not counted.
    std::vector<std::string> calls_after_end;
    // Reads and writes naming a window that does not exist or a control it does not have.
    std::vector<std::pair<WindowId, std::string>> missing_accesses;
    // Modal windows whose wait ran out of pending events while they were still open.
    std::vector<WindowId> modal_waits_left_open;
    // Set when one wait ran more than max_events_per_wait actions (an action that requeues
    // itself) and stopped there.
    int max_events_per_wait = 100000;
    bool event_limit_reached = false;

    bool is_shown(WindowId window);  // loaded, Created done, visible, not destroyed
    // The definition an open window's control was built from; nullptr when there is none.
    const ControlDefinition* definition_of(WindowId window, std::string_view control);
    bool has_tray_icon(WindowId window);
    // Loads and destructions carried out, in order, for checks of page changes.
    // end_program logs no destructions.
    std::vector<std::pair<std::string, WindowId>> window_log;  // {"load"|"destroy", id}

    // --- Toolkit ----------------------------------------------------------------------------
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
    ByteBlock http_get_bytes(const GbkText& address) override;
    bool is_network_up() override;
    void open_url(const GbkText& address) override;
    bool write_file(const GbkText& path, std::initializer_list<std::string_view> blocks) override;
    GbkText own_executable_name() override;
    std::vector<ProcessEntry> list_processes() override;
    bool delete_directory(const GbkText& path) override;
    bool delete_file(const GbkText& path) override;
    bool delete_registry_item(int root, const GbkText& path) override;
    bool write_registry_value(int root, const GbkText& path, const RegistryValue& value) override;
    bool run_program(const GbkText& command_line, bool wait, int show_mode = 2) override;
    GbkText special_folder_path(int number) override;
    bool create_shortcut(const GbkText& link, const GbkText& target,
                         const GbkText& description = {}, const GbkText& arguments = {},
                         const GbkText& working_folder = {}) override;
    bool create_directory(const GbkText& path) override;
    bool copy_file(const GbkText& source, const GbkText& target) override;
    bool file_exists(const GbkText& path) override;
    GbkText find_file(const GbkText& pattern, int mask, bool non_directory,
                      FileSearch& search) override;
    void close_find(FileSearch& search) override;
    GbkText browse_for_folder(const GbkText& title, bool include_files = false) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace mt::testing
