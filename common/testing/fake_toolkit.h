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

#include "common/toolkit.h"

namespace mt::testing {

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
    int cursor_screen_x = 0;
    int cursor_screen_y = 0;
    std::map<std::string, std::string, std::less<>> resources;
    bool file_writes_fail = false;

    // --- What the program did --------------------------------------------------------------
    std::vector<GbkText> http_requests;   // every address, in order
    int network_tests = 0;
    std::vector<RecordedMessage> messages;
    std::vector<GbkText> opened_urls;
    std::vector<RecordedTrayIcon> tray_icons;  // every set_tray_icon call
    std::vector<std::pair<WindowId, std::string>> tray_menus;  // popup_tray_menu calls
    std::map<std::string, std::string> files;  // write_file results by path
    std::vector<RecordedWrite> writes;
    std::vector<std::pair<WindowId, std::string>> focus_calls;
    std::vector<RecordedMove> moves;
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

    bool is_shown(WindowId window);   // loaded, Created done, visible, not destroyed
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

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace mt::testing
