#include "common/testing/fake_toolkit.h"

#include <algorithm>
#include <utility>

namespace mt::testing {
namespace {

constexpr int screen_width = 1024;
constexpr int screen_height = 768;
constexpr int mk_lbutton = 1;

struct ControlState {
    ControlKind kind = ControlKind::Label;
    const std::vector<Binding>* events = nullptr;
    HandlerFn selected = nullptr;  // menu items
    int tab_count = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    bool disabled = false;
    GbkText text;
    bool underline = false;
    std::int64_t text_colour = no_colour;
    std::int64_t interval = 0;
    std::int64_t check_state = 0;
    std::int64_t current_tab = 0;
    GbkText address;
    std::map<std::pair<int, int>, std::int64_t> others;  // properties the fake does not model
    std::uintptr_t handle = 0;
};

struct WindowState {
    WindowDefinition definition;  // a copy: tests build definitions on the stack
    std::map<std::string, ControlState, std::less<>> controls;
    bool created = false;
    bool tray_icon = false;
    // Former disabled states of the other windows, given back when this modal window goes.
    std::vector<std::pair<WindowId, bool>> modal_saved;
};

}  // namespace

struct FakeToolkit::State {
    explicit State(FakeToolkit& toolkit) : tk(toolkit) {}

    // An outermost user action returns to the message loop, which carries out the destructions.
    class ActionScope {
    public:
        explicit ActionScope(State& state) : state_(state) { ++state_.depth; }
        ~ActionScope() {
            if (--state_.depth == 0) state_.carry_out();
        }
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        State& state_;
    };

    FakeToolkit& tk;
    void* context = nullptr;
    std::map<WindowId, WindowState> windows;
    std::vector<WindowId> pending_destroy;
    std::deque<std::function<void()>> actions;
    std::map<std::string, ByteBlock> http_answers;
    std::map<std::string, bool> http_failures;
    int depth = 0;
    std::uintptr_t next_handle = 0x10000;

    WindowState* window(WindowId id) {
        auto it = windows.find(id);
        return it == windows.end() ? nullptr : &it->second;
    }

    ControlState* control(WindowId id, std::string_view name) {
        WindowState* w = window(id);
        if (!w) return nullptr;
        auto it = w->controls.find(name);
        return it == w->controls.end() ? nullptr : &it->second;
    }

    // Property access: a missing target is noted for the tests.
    ControlState* target(WindowId id, std::string_view name) {
        ControlState* c = control(id, name);
        if (!c) tk.missing_accesses.emplace_back(id, std::string(name));
        return c;
    }

    // After the end every program call is a no-op; it is noted for the tests.
    bool after_end(const char* call) {
        if (tk.ended) tk.calls_after_end.emplace_back(call);
        return tk.ended;
    }

    void build(const WindowDefinition& definition) {
        WindowState& w = windows[definition.id];
        w.definition = definition;
        const WindowDefinition& d = w.definition;
        ControlState& self = w.controls[""];
        self.kind = ControlKind::Window;
        self.events = &d.events;
        self.left = (screen_width - d.width) / 2;
        self.top = (screen_height - d.height) / 2;
        self.width = d.width;
        self.height = d.height;
        self.text = GbkText(d.caption);
        self.handle = next_handle++;
        for (const ControlDefinition& c : d.controls) {
            ControlState& s = w.controls[c.name];
            s.kind = c.kind;
            s.events = &c.events;
            s.tab_count = static_cast<int>(c.tabs.size());
            s.left = c.left;
            s.top = c.top;
            s.width = c.width;
            s.height = c.height;
            s.visible = c.visible;
            s.disabled = c.disabled;
            s.text = GbkText(c.text);
            s.underline = c.font.underline;
            s.text_colour = c.text_colour;
            s.interval = c.interval;
            s.check_state = c.check_state;
            s.handle = next_handle++;
        }
        for (const MenuItemDefinition& m : d.menu) {
            ControlState& s = w.controls[m.name];
            s.kind = ControlKind::MenuItem;
            s.selected = m.selected;
            s.visible = !m.hidden;
            s.text = GbkText(m.caption);
            s.handle = next_handle++;
        }
        tk.window_log.emplace_back("load", definition.id);
    }

    EventResult raise(WindowId id, std::string_view name, EventKind kind, int x = 0, int y = 0,
                      int keys = 0, int tray_kind = 0) {
        ControlState* c = control(id, name);
        if (!c) return EventResult::Default;
        HandlerFn fn = nullptr;
        if (kind == EventKind::MenuItemSelected) {
            fn = c->selected;
        } else if (c->events) {
            for (const Binding& b : *c->events) {
                if (b.event == kind) fn = b.handler;
            }
        }
        if (!fn) return EventResult::Default;
        // The window may go while the handler waits; the event keeps its own copy of the name.
        const std::string control_name(name);
        const Event event{tk, kind, id, control_name, x, y, keys, tray_kind};
        return fn(context, event);
    }

    void remove(WindowId id) {
        auto it = windows.find(id);
        if (it == windows.end()) return;
        std::vector<std::pair<WindowId, bool>> saved = std::move(it->second.modal_saved);
        windows.erase(it);
        tk.window_log.emplace_back("destroy", id);
        restore_enabled(saved);
    }

    void restore_enabled(const std::vector<std::pair<WindowId, bool>>& saved) {
        for (auto [id, disabled] : saved) {
            if (ControlState* c = control(id, "")) c->disabled = disabled;
        }
    }

    std::vector<std::pair<WindowId, bool>> disable_windows(std::optional<WindowId> except) {
        std::vector<std::pair<WindowId, bool>> saved;
        for (auto& [id, w] : windows) {
            if (id == except) continue;
            ControlState& self = w.controls[""];
            saved.emplace_back(id, self.disabled);
            self.disabled = true;
        }
        return saved;
    }

    // The destructions asked for; the program ends with its last window.
    void carry_out() {
        if (tk.ended || pending_destroy.empty()) return;
        while (!pending_destroy.empty()) {
            WindowId id = pending_destroy.front();
            pending_destroy.erase(pending_destroy.begin());
            remove(id);
        }
        if (windows.empty()) end(0);
    }

    void end(int code) {
        tk.ended = true;
        tk.exit_code = code;
        windows.clear();
        pending_destroy.clear();
    }

    // Runs one pending action; false when none is left or the program ended.
    bool run_one() {
        carry_out();
        if (tk.ended || actions.empty()) return false;
        std::function<void()> action = std::move(actions.front());
        actions.pop_front();
        action();
        carry_out();
        return true;
    }

    void run_all() {
        int count = 0;
        while (run_one()) {
            if (++count >= tk.max_events_per_wait) {
                tk.event_limit_reached = true;
                return;
            }
        }
    }

    static std::int64_t get_number(const ControlState& c, Property property, int member) {
        switch (property) {
            case Property::left:
                return c.left;
            case Property::top:
                return c.top;
            case Property::width:
                return c.width;
            case Property::height:
                return c.height;
            case Property::visible:
                return c.visible;
            case Property::disabled:
                return c.disabled;
            case Property::caption:
                return c.kind == ControlKind::Timer ? c.interval : to_integer(c.text);
            case Property::text_colour:
                return c.kind == ControlKind::HtmlBrowserBox ? to_integer(c.address)
                                                             : c.text_colour;
            case Property::current_tab:
                return c.current_tab;
            case Property::check_state:
                return c.check_state;
            case Property::font:
                if (member == font_underline) return c.underline;
                break;
        }
        auto it = c.others.find({static_cast<int>(property), member});
        return it == c.others.end() ? 0 : it->second;
    }

    static void set_number(ControlState& c, Property property, int member, std::int64_t value) {
        switch (property) {
            case Property::left:
                c.left = static_cast<int>(value);
                return;
            case Property::top:
                c.top = static_cast<int>(value);
                return;
            case Property::width:
                c.width = static_cast<int>(value);
                return;
            case Property::height:
                c.height = static_cast<int>(value);
                return;
            case Property::visible:
                c.visible = value != 0;
                return;
            case Property::disabled:
                c.disabled = value != 0;
                return;
            case Property::caption:
                if (c.kind == ControlKind::Timer) {
                    c.interval = value;
                } else {
                    c.text = to_text(value);
                }
                return;
            case Property::text_colour:
                if (c.kind == ControlKind::HtmlBrowserBox) {
                    c.address = to_text(value);
                } else {
                    c.text_colour = value;
                }
                return;
            case Property::current_tab:
                // As TCM_SETCURSEL: no TabChanged, and an index out of range changes nothing.
                if (value >= 0 && value < c.tab_count) c.current_tab = value;
                return;
            case Property::check_state:
                c.check_state = value;
                return;
            case Property::font:
                if (member == font_underline) {
                    c.underline = value != 0;
                    return;
                }
                break;
        }
        c.others[{static_cast<int>(property), member}] = value;
    }

    // Can mouse or key input reach this control now?
    ControlState* input_target(WindowId id, std::string_view name) {
        if (tk.ended) return nullptr;
        WindowState* w = window(id);
        if (!w || !w->created) return nullptr;
        ControlState& self = w->controls[""];
        if (!self.visible || self.disabled) return nullptr;
        ControlState* c = control(id, name);
        if (!c || !c->visible || c->disabled) return nullptr;
        return c;
    }
};

FakeToolkit::FakeToolkit() : state_(std::make_unique<State>(*this)) {}
FakeToolkit::~FakeToolkit() = default;

// --- Driving the program ---------------------------------------------------------------------

void FakeToolkit::start(const WindowDefinition& start_window, void* context) {
    state_->context = context;
    State::ActionScope scope(*state_);
    load_window(start_window, false);
}

void FakeToolkit::run_pending() {
    if (ended) return;
    State::ActionScope scope(*state_);
    state_->run_all();
}

void FakeToolkit::queue(std::function<void()> action) {
    state_->actions.push_back(std::move(action));
}

void FakeToolkit::click(WindowId window, std::string_view control) {
    State::ActionScope scope(*state_);
    if (state_->input_target(window, control)) state_->raise(window, control, EventKind::Clicked);
}

bool FakeToolkit::press(WindowId window, std::string_view control, int x, int y) {
    State::ActionScope scope(*state_);
    if (!state_->input_target(window, control)) return false;
    return state_->raise(window, control, EventKind::LeftButtonPressed, x, y, mk_lbutton) ==
           EventResult::Default;
}

void FakeToolkit::release(WindowId window, std::string_view control, int x, int y) {
    State::ActionScope scope(*state_);
    if (state_->input_target(window, control)) {
        state_->raise(window, control, EventKind::LeftButtonReleased, x, y);
    }
}

void FakeToolkit::move_mouse(WindowId window, std::string_view control, int x, int y) {
    State::ActionScope scope(*state_);
    if (state_->input_target(window, control)) {
        state_->raise(window, control, EventKind::MouseMoved, x, y);
    }
}

void FakeToolkit::select_tab(WindowId window, std::string_view tab_control, int index) {
    State::ActionScope scope(*state_);
    ControlState* c = state_->input_target(window, tab_control);
    if (!c || c->kind != ControlKind::TabControl) return;
    if (index < 0 || index >= c->tab_count || index == c->current_tab) return;
    c->current_tab = index;
    state_->raise(window, tab_control, EventKind::TabChanged);
}

void FakeToolkit::tick(WindowId window, std::string_view timer) {
    State::ActionScope scope(*state_);
    if (ended) return;
    ControlState* c = state_->control(window, timer);
    if (c && c->kind == ControlKind::Timer && c->interval > 0) {
        state_->raise(window, timer, EventKind::TimerTick);
    }
}

void FakeToolkit::tray_event(WindowId window, int kind) {
    State::ActionScope scope(*state_);
    if (ended) return;
    WindowState* w = state_->window(window);
    if (w && w->tray_icon) state_->raise(window, "", EventKind::TrayIconEvent, 0, 0, 0, kind);
}

void FakeToolkit::select_menu_item(WindowId window, std::string_view item) {
    State::ActionScope scope(*state_);
    if (ended) return;
    ControlState* c = state_->control(window, item);
    if (c && c->kind == ControlKind::MenuItem && c->visible && !c->disabled) {
        state_->raise(window, item, EventKind::MenuItemSelected);
    }
}

void FakeToolkit::press_escape(WindowId window) {
    State::ActionScope scope(*state_);
    if (!state_->input_target(window, "")) return;
    if (!state_->window(window)->definition.esc_closes) return;
    // The close request destroys the window at once, not after the handler.
    std::erase(state_->pending_destroy, window);
    state_->remove(window);
    if (state_->windows.empty()) state_->end(0);
}

// --- Scripted system -------------------------------------------------------------------------

void FakeToolkit::answer_http(const GbkText& address, ByteBlock body) {
    state_->http_failures.erase(address.str());
    state_->http_answers[address.str()] = std::move(body);
}

void FakeToolkit::fail_http(const GbkText& address) {
    state_->http_answers.erase(address.str());
    state_->http_failures[address.str()] = true;
}

bool FakeToolkit::is_shown(WindowId window) {
    WindowState* w = state_->window(window);
    return w && w->created && w->controls[""].visible;
}

bool FakeToolkit::has_tray_icon(WindowId window) {
    WindowState* w = state_->window(window);
    return w && w->tray_icon;
}

// --- Toolkit ---------------------------------------------------------------------------------

bool FakeToolkit::load_window(const WindowDefinition& window, bool modal) {
    if (state_->after_end("load_window")) return false;
    if (state_->window(window.id)) return true;  // brought to the front
    state_->build(window);
    state_->raise(window.id, "", EventKind::Created);
    WindowState* w = state_->window(window.id);
    if (!w || ended) return true;
    w->created = true;
    if (!modal) return true;
    w->modal_saved = state_->disable_windows(window.id);
    int count = 0;
    while (!ended && state_->window(window.id)) {
        if (!state_->run_one()) {
            if (!ended && state_->window(window.id)) modal_waits_left_open.push_back(window.id);
            break;
        }
        if (++count >= max_events_per_wait) {
            event_limit_reached = true;
            break;
        }
    }
    return true;
}

void FakeToolkit::destroy_window(WindowId window) {
    if (state_->after_end("destroy_window")) return;
    if (!state_->window(window)) return;
    auto& pending = state_->pending_destroy;
    if (std::find(pending.begin(), pending.end(), window) == pending.end()) {
        pending.push_back(window);
    }
}

bool FakeToolkit::window_exists(WindowId window) {
    return !ended && state_->window(window) != nullptr;
}

int FakeToolkit::show_message(const GbkText& text, int buttons, const GbkText& title) {
    if (state_->after_end("show_message")) return result_ok;
    messages.push_back({text, buttons, title});
    // Task-modal: every window of the program is disabled while the box is open.
    auto saved = state_->disable_windows(std::nullopt);
    state_->run_all();
    state_->restore_enabled(saved);
    if (!message_answers.empty()) {
        int answer = message_answers.front();
        message_answers.pop_front();
        return answer;
    }
    return buttons == buttons_yes_no ? result_yes : result_ok;
}

void FakeToolkit::end_program(int code) {
    if (state_->after_end("end_program")) return;
    state_->end(code);
}

void FakeToolkit::process_events() {
    if (state_->after_end("process_events")) return;
    state_->run_all();
}

std::int64_t FakeToolkit::read_number(WindowId window, std::string_view control, Property property,
                                      int member) {
    if (state_->after_end("read_number")) return 0;
    ControlState* c = state_->target(window, control);
    return c ? State::get_number(*c, property, member) : 0;
}

GbkText FakeToolkit::read_text(WindowId window, std::string_view control, Property property) {
    if (state_->after_end("read_text")) return {};
    ControlState* c = state_->target(window, control);
    if (!c) return {};
    if (property == Property::caption && c->kind != ControlKind::Timer) return c->text;
    if (property == Property::text_colour && c->kind == ControlKind::HtmlBrowserBox) {
        return c->address;
    }
    // A number read as text gives its digits.
    return to_text(State::get_number(*c, property, whole_value));
}

void FakeToolkit::write_number(WindowId window, std::string_view control, Property property,
                               std::int64_t value, int member) {
    if (state_->after_end("write_number")) return;
    writes.push_back({window, std::string(control), property, member, value, std::nullopt});
    if (ControlState* c = state_->target(window, control)) {
        State::set_number(*c, property, member, value);
    }
}

void FakeToolkit::write_text(WindowId window, std::string_view control, Property property,
                             const GbkText& value) {
    if (state_->after_end("write_text")) return;
    writes.push_back({window, std::string(control), property, whole_value, std::nullopt, value});
    ControlState* c = state_->target(window, control);
    if (!c) return;
    if (property == Property::caption && c->kind != ControlKind::Timer) {
        c->text = value;
    } else if (property == Property::text_colour && c->kind == ControlKind::HtmlBrowserBox) {
        c->address = value;
    } else {
        State::set_number(*c, property, whole_value, to_integer(value));
    }
}

int FakeToolkit::cursor_x() {
    if (state_->after_end("cursor_x")) return 0;
    return cursor_screen_x;
}

int FakeToolkit::cursor_y() {
    if (state_->after_end("cursor_y")) return 0;
    return cursor_screen_y;
}

std::uintptr_t FakeToolkit::window_handle_of(WindowId window, std::string_view control) {
    if (state_->after_end("window_handle_of")) return 0;
    ControlState* c = state_->control(window, control);
    return c ? c->handle : 0;
}

void FakeToolkit::set_focus(WindowId window, std::string_view control) {
    if (state_->after_end("set_focus")) return;
    focus_calls.emplace_back(window, std::string(control));
}

void FakeToolkit::move_window(WindowId window, std::string_view control, std::optional<int> left,
                              std::optional<int> top, std::optional<int> width,
                              std::optional<int> height) {
    if (state_->after_end("move_window")) return;
    ControlState* c = state_->target(window, control);
    if (!c) return;
    int l = c->left, t = c->top, r = c->left + c->width, b = c->top + c->height;
    if (left) {
        l = *left;
        r = *left + c->width;
    }
    if (top) {
        t = *top;
        b = *top + c->height;
    }
    if (width && *width != -1) r = l + *width;
    if (height && *height != -1) b = t + *height;
    if (l == c->left && t == c->top && r - l == c->width && b - t == c->height) return;
    c->left = l;
    c->top = t;
    c->width = r - l;
    c->height = b - t;
    moves.push_back({window, std::string(control), l, t, r - l, b - t});
}

bool FakeToolkit::set_tray_icon(WindowId window, std::string_view ico_bytes, const GbkText& tip) {
    if (state_->after_end("set_tray_icon")) return false;
    tray_icons.push_back({window, std::string(ico_bytes), tip});
    WindowState* w = state_->window(window);
    if (!w) return false;
    w->tray_icon = true;
    return true;
}

void FakeToolkit::popup_tray_menu(WindowId window, std::string_view item) {
    if (state_->after_end("popup_tray_menu")) return;
    tray_menus.emplace_back(window, std::string(item));
}

std::string_view FakeToolkit::program_resource(std::string_view name) {
    if (state_->after_end("program_resource")) return {};
    auto it = resources.find(name);
    return it == resources.end() ? std::string_view{} : std::string_view(it->second);
}

std::uint32_t FakeToolkit::tick_count() {
    if (state_->after_end("tick_count")) return 0;
    return ticks;
}

ByteBlock FakeToolkit::http_get_bytes(const GbkText& address) {
    if (state_->after_end("http_get_bytes")) return {};
    if (address.empty()) return {};  // no request at all
    http_requests.push_back(address);
    if (on_http) on_http(address);
    if (state_->http_failures.count(address.str())) return {};
    auto it = state_->http_answers.find(address.str());
    return it == state_->http_answers.end() ? ByteBlock{} : it->second;
}

bool FakeToolkit::is_network_up() {
    if (state_->after_end("is_network_up")) return false;
    ++network_tests;
    if (network_answers.empty()) return network_up_default;
    bool up = network_answers.front();
    network_answers.pop_front();
    return up;
}

void FakeToolkit::open_url(const GbkText& address) {
    if (state_->after_end("open_url")) return;
    opened_urls.push_back(address);
}

bool FakeToolkit::write_file(const GbkText& path, std::initializer_list<std::string_view> blocks) {
    if (state_->after_end("write_file")) return false;
    if (path.empty() || file_writes_fail) return false;
    std::string bytes;
    for (std::string_view block : blocks) bytes += block;
    files[path.str()] = std::move(bytes);
    return true;
}

GbkText FakeToolkit::own_executable_name() {
    if (state_->after_end("own_executable_name")) return {};
    return executable_name;
}

std::vector<ProcessEntry> FakeToolkit::list_processes() {
    if (state_->after_end("list_processes")) return {};
    return processes;
}

}  // namespace mt::testing
