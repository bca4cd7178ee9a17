/*
 * Runs the programs in memory for tests. Each loaded window becomes a WindowState whose controls
 * map, keyed by name with "" for the window itself, holds the values that reads and writes reach
 * through slot_of. Further maps form a disk and a registry keyed by case-folded paths. Test
 * drivers such as click or tick check that input can reach a control and then call its bound
 * handler. Destruction is deferred: destroy_window only queues an id, and the outermost
 * ActionScope, or run_one, carries the queue out and ends the program with code 0 once no window
 * is left.
 */
#include "common/testing/fake_toolkit.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/property_rules.h"

namespace mt::testing {
namespace {

// The screen size used to centre each window: a window 400 wide starts at left (1024 - 400) / 2 =
// 312.
constexpr int screen_width = 1024;
constexpr int screen_height = 768;
// Passed as keys with LeftButtonPressed; it is the same value as Windows' MK_LBUTTON.
constexpr int mk_lbutton = 1;

// There is one entry per named control, one per menu item, and one for the window itself under the
// empty name. Fields a kind does not use stay at their defaults.
struct ControlState {
    ControlKind kind = ControlKind::Label;
    // Points into the owning WindowState's copied definition, so it stays valid while that
    // window's entry lives.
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
    Colour text_colour = no_colour;
    int interval = 0;
    int check_state = 0;
    int current_tab = 0;
    GbkText address;
    std::uintptr_t handle = 0;  // 0 for a kind without a window of its own
};

// created turns true only after the Created handler has returned; until then input_target refuses
// all input to the window.
struct WindowState {
    WindowDefinition definition;  // a copy: tests build definitions on the stack
    // std::less<> allows find with a string_view without building a string.
    std::map<std::string, ControlState, std::less<>> controls;
    bool created = false;
    bool tray_icon = false;
    // Former disabled states of the other windows, given back when this modal window goes.
    std::vector<std::pair<WindowId, bool>> modal_saved;
};

// Stored under its folded path, so path keeps the spelling for listings. in_use makes overwrites
// and deletions fail.
struct DiskEntry {
    GbkText path;  // as first written
    bool folder = false;
    std::string bytes;
    std::uint32_t attributes = 0;
    bool in_use = false;
};

struct RegistryKey {
    std::vector<std::pair<GbkText, RegistryValue>> values;
};

// A snapshot taken when find_file starts a search. next is the index of the next entry to offer,
// and entries the mask has already passed over are not offered again.
struct Search {
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    std::size_t next = 0;
};

// Windows compares paths without case; only ASCII letters outside double-byte characters fold.
std::string fold(std::string_view text) {
    // Folds to upper case. A lead byte at or above 0x80 skips its trail byte, so a trail byte that
    // happens to fall in 'a'..'z' is left alone.
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size();) {
        auto byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 0x80) {
            i += 2;
            continue;
        }
        if (byte >= 'a' && byte <= 'z') folded[i] = static_cast<char>(byte - 32);
        ++i;
    }
    return folded;
}

// "*" and "?" as FindFirstFile reads them; "*.*" matches every name.
bool glob_match(std::string_view pattern, std::string_view name) {
    // Matching is byte for byte and case-sensitive, so callers fold both sides first. A '*' tries
    // every split of the rest, the empty one included: "a*c" matches "ac" and "abc", and "*"
    // matches an empty name.
    if (pattern == "*.*") pattern = "*";
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (glob_match(pattern.substr(1), name.substr(skip))) return true;
        }
        return false;
    }
    if (name.empty()) return false;
    if (pattern[0] != '?' && pattern[0] != name[0]) return false;
    return glob_match(pattern.substr(1), name.substr(1));
}

}  // namespace

// Holds all mutable state of the toolkit that tests do not read directly. tk points back at the
// owning FakeToolkit for the fields they do read.
struct FakeToolkit::State {
    explicit State(FakeToolkit& toolkit) : tk(toolkit) {}

    // An outermost user action returns to the message loop, which carries out the destructions.
    class ActionScope {
    public:
        // depth counts nested actions, so only the outermost scope runs carry_out. A window that a
        // handler destroys stays in place until the action that started it has finished. Copying
        // is deleted because each copy would decrement depth once more.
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
    // Given by start and passed to every handler.
    void* context = nullptr;
    std::map<WindowId, WindowState> windows;
    // Ids in the order they were asked for, without duplicates, because destroy_window checks
    // before adding.
    std::vector<WindowId> pending_destroy;
    // Filled by queue and run first in, first out by run_one.
    std::deque<std::function<void()>> actions;
    // answer_http and fail_http each erase the address from the other map, so an address is in at
    // most one of them.
    std::map<std::string, ByteBlock> http_answers;
    std::map<std::string, bool> http_failures;
    int depth = 0;
    // Handles are handed out upward from here and are never 0, so 0 can mean a kind without a
    // window.
    std::uintptr_t next_handle = 0x10000;
    std::map<std::string, DiskEntry> disk;        // by folded full path, no final '\'
    std::map<std::string, RegistryKey> registry;  // by folded "root\key"
    // Open find_file listings by handle; next_search hands out the handles, starting at 1.
    std::map<std::uintptr_t, Search> searches;
    std::uintptr_t next_search = 1;

    void log(std::string line) { tk.system_log.push_back(std::move(line)); }

    // Full path without a final '\' (a drive root is "C:"), doubled separators taken as one.
    std::string full_path(std::string_view path) const {
        // A path is absolute when its second byte is ':'. Otherwise the current directory is put
        // in front, or only its drive when the path starts with '\'. Example: with current
        // directory C:\w, "x" gives C:\w\x and "\x" gives C:\x.
        std::string full;
        bool absolute = path.size() >= 2 && path[1] == ':';
        if (!absolute) {
            full = tk.current_directory.str();
            if (!path.empty() && path[0] == '\\') full = full.substr(0, 2);
            full += '\\';
        }
        full += path;
        std::string clean;
        for (std::size_t i = 0; i < full.size();) {
            auto byte = static_cast<unsigned char>(full[i]);
            if (byte >= 0x80) {
                clean.append(full, i, 2);
                i += 2;
                continue;
            }
            // A '\' is dropped when clean already ends in a real separator. The last_backslash
            // test keeps a trail byte that equals '\' from counting as one. Example: "C:\a\\b"
            // becomes "C:\a\b".
            if (byte != '\\' || clean.empty() || clean.back() != '\\' ||
                install_rules::last_backslash(clean) != clean.size() - 1) {
                clean += full[i];
            }
            ++i;
        }
        // Final separators are removed, so "C:\" becomes "C:" and a drive root's key holds no
        // separator at all.
        while (!clean.empty() && install_rules::last_backslash(clean) == clean.size() - 1) {
            clean.pop_back();
        }
        return clean;
    }
    // The disk map's key for a path.
    std::string key(std::string_view path) const { return fold(full_path(path)); }
    static std::string parent(const std::string& key) {
        // Everything before the last real separator. It is empty for "C:" or for any text without
        // a separator, and that is how a drive root is found to have no parent.
        std::size_t slash = install_rules::last_backslash(key);
        return slash == install_rules::npos ? std::string() : key.substr(0, slash);
    }
    static std::string name_of(const std::string& path) {
        std::size_t slash = install_rules::last_backslash(path);
        return slash == install_rules::npos ? path : path.substr(slash + 1);
    }
    DiskEntry* entry(std::string_view path) {
        auto it = disk.find(key(path));
        return it == disk.end() ? nullptr : &it->second;
    }
    bool folder_exists(const std::string& folder_key) {
        auto it = disk.find(folder_key);
        return it != disk.end() && it->second.folder;
    }
    // Scans the whole disk for keys whose parent is folder_key, that is, direct entries only, in
    // folded key order.
    std::vector<std::string> children(const std::string& folder_key) {
        std::vector<std::string> keys;
        for (const auto& [k, e] : disk) {
            if (k != folder_key && parent(k) == folder_key) keys.push_back(k);
        }
        return keys;
    }
    void make_folders(const std::string& full) {
        // Makes every missing ancestor first and stops at the drive root, whose parent is empty.
        // Example: "C:\a\b" adds C:, C:\a and C:\a\b. A key that already exists ends the walk at
        // that level.
        std::string k = fold(full);
        if (k.empty() || disk.count(k)) return;
        if (std::string up = parent(full); !up.empty()) make_folders(up);
        disk[k] = DiskEntry{GbkText(full), true, {}, attribute_directory, false};
    }
    bool removable(const std::string& k) {
        // A missing or in-use entry, the current directory, and any folder that still has entries
        // cannot be removed.
        auto it = disk.find(k);
        if (it == disk.end() || it->second.in_use) return false;
        if (it->second.folder && (k == key(tk.current_directory.view()) || !children(k).empty())) {
            return false;
        }
        return true;
    }
    void empty_folder(const std::string& folder_key) {
        // The children list is taken before any erase, and the recursion only erases entries below
        // k, so the loop never uses a removed key. Names starting with '.' are kept, and so is
        // anything not removable. Either one leaves the folder non-empty, so delete_directory then
        // fails.
        for (const std::string& k : children(folder_key)) {
            if (name_of(disk[k].path.str()).starts_with('.')) continue;
            if (disk[k].folder) empty_folder(k);
            if (removable(k)) disk.erase(k);
        }
    }

    std::string registry_key(int root, std::string_view key_path) {
        // Indexed in RegistryRoot's order; registry_root sends any number other than the four
        // named roots to HKCU. Only the key path is folded: root 4 with "Software\X" gives
        // "HKLM\SOFTWARE\X".
        static const char* const roots[] = {"HKCR", "HKCC", "HKLM", "HKU", "HKCU"};
        std::string k = roots[static_cast<int>(registry_root(root))];
        if (!key_path.empty()) k += "\\" + fold(key_path);
        return k;
    }
    bool key_exists(const std::string& k) {
        // A bare root has no separator and always counts as existing; this also ends make_keys'
        // walk up the parents.
        return k.find('\\') == std::string::npos || registry.count(k) > 0;
    }
    void make_keys(const std::string& k) {
        if (key_exists(k)) return;
        make_keys(parent(k));
        // operator[] inserts an empty key once its ancestors exist.
        registry[k];
    }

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

    // Property access: a missing target is noted for the tests. Menu items are no controls.
    ControlState* target(WindowId id, std::string_view name) {
        ControlState* c = control(id, name);
        if (c && c->kind == ControlKind::MenuItem) c = nullptr;
        if (!c) tk.missing_accesses.emplace_back(id, std::string(name));
        return c;
    }

    // After the end every program call is a no-op; it is noted for the tests.
    bool after_end(const char* call) {
        // Returns true once the program has ended, so each caller returns its neutral value at
        // once.
        if (tk.ended) tk.calls_after_end.emplace_back(call);
        return tk.ended;
    }

    void build(const WindowDefinition& definition) {
        // The definition is copied into the window's entry before any control is built. Every
        // events pointer therefore refers to that copy rather than to the caller's definition,
        // which may be gone later.
        WindowState& w = windows[definition.id];
        w.definition = definition;
        const WindowDefinition& d = w.definition;
        ControlState& self = w.controls[""];
        self.kind = ControlKind::Window;
        self.events = &d.events;
        // The window is centred on the assumed screen; its controls keep the places given in their
        // definitions.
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
            // A browser box shows its address, not the definition's text.
            if (c.kind != ControlKind::HtmlBrowserBox) s.text = GbkText(c.text);
            s.underline = c.font.underline;
            s.text_colour = c.text_colour;
            s.interval = c.interval;
            s.check_state = c.check_state != 0 ? 1 : 0;  // any state but 0 ticks the box
            // Only kinds with a window of their own get a handle; a timer's handle stays 0.
            if (properties_of(c.kind).has_window) s.handle = next_handle++;
        }
        // Menu items go into the same name map and keep their handler in selected rather than in
        // events.
        for (const MenuItemDefinition& m : d.menu) {
            ControlState& s = w.controls[m.name];
            s.kind = ControlKind::MenuItem;
            s.selected = m.selected;
            s.visible = !m.hidden;
            s.text = GbkText(m.caption);
        }
        tk.window_log.emplace_back("load", definition.id);
    }

    EventResult raise(WindowId id, std::string_view name, EventKind kind, int x = 0, int y = 0,
                      int keys = 0, int tray_kind = 0) {
        // Returns Default without calling anything when the control is gone or has no handler for
        // this event.
        ControlState* c = control(id, name);
        if (!c) return EventResult::Default;
        HandlerFn fn = nullptr;
        if (kind == EventKind::MenuItemSelected) {
            fn = c->selected;
        } else if (c->events) {
            for (const Binding& b : *c->events) {
                // There is no break: when several bindings name the same event, the last one wins.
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
        // Taken out before the erase, which destroys the entry holding it. The other windows get
        // their former disabled states back after the destroy is logged.
        std::vector<std::pair<WindowId, bool>> saved = std::move(it->second.modal_saved);
        windows.erase(it);
        tk.window_log.emplace_back("destroy", id);
        restore_enabled(saved);
    }

    void restore_enabled(const std::vector<std::pair<WindowId, bool>>& saved) {
        for (auto [id, disabled] : saved) {
            // A window that is already gone is skipped.
            if (ControlState* c = control(id, "")) c->disabled = disabled;
        }
    }

    std::vector<std::pair<WindowId, bool>> disable_windows(std::optional<WindowId> except) {
        std::vector<std::pair<WindowId, bool>> saved;
        for (auto& [id, w] : windows) {
            // Comparing with an empty optional matches no id, so show_message's nullopt disables
            // every window.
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
            // Taken from the front, so windows are removed in the order they were asked for.
            pending_destroy.erase(pending_destroy.begin());
            remove(id);
        }
        // Once the queue is done, no window left means end(0).
        if (windows.empty()) end(0);
    }

    void end(int code) {
        // Windows are dropped without destroy entries in window_log and without restoring saved
        // states. Every later program call then reports after_end.
        tk.ended = true;
        tk.exit_code = code;
        windows.clear();
        pending_destroy.clear();
    }

    // Runs one pending action; false when none is left or the program ended.
    bool run_one() {
        // carry_out runs here directly, whatever the ActionScope depth. Inside a modal wait, a
        // destroyed modal window is therefore removed before the next action, which ends that
        // wait.
        carry_out();
        if (tk.ended || actions.empty()) return false;
        std::function<void()> action = std::move(actions.front());
        actions.pop_front();
        action();
        carry_out();
        return true;
    }

    void run_all() {
        // Stops after max_events_per_wait actions and sets event_limit_reached. With a limit of 3
        // and 5 actions queued, 3 run and 2 stay queued.
        int count = 0;
        while (run_one()) {
            if (++count >= tk.max_events_per_wait) {
                tk.event_limit_reached = true;
                return;
            }
        }
    }

    std::int64_t read_slot(const ControlState& c, Slot slot) const {
        switch (slot) {
            case Slot::left:
                return c.left;
            case Slot::top:
                return c.top;
            case Slot::width:
                return c.width;
            case Slot::height:
                return c.height;
            case Slot::visible:
                return c.visible;
            case Slot::disabled:
                return c.disabled;
            case Slot::interval:
                return c.interval;
            case Slot::underline:
                return c.underline;
            case Slot::text_colour:
                // An unset colour reads as system_text_colour. Flags read as 0 or 1, and none or a
                // text slot reads 0, because callers handle text slots before calling here.
                return c.text_colour == no_colour ? tk.system_text_colour : c.text_colour;
            case Slot::current_tab:
                return c.current_tab;
            case Slot::check_state:
                return c.check_state;
            default:
                return 0;
        }
    }

    static GbkText& text_of(ControlState& c, Slot slot) {
        // Only the browser box's address is kept apart from text; every other text slot is text.
        return slot == Slot::address ? c.address : c.text;
    }

    static void write_slot(ControlState& c, Slot slot, std::int64_t value) {
        if (is_geometry_slot(slot)) {
            // Only a movable kind takes a write to a side, so a timer's fixed place never changes.
            if (properties_of(c.kind).geometry != Geometry::movable) return;
            Place place = written_place({c.left, c.top, c.width, c.height}, slot, value);
            c.left = place.left;
            c.top = place.top;
            c.width = place.width;
            c.height = place.height;
            return;
        }
        // Each value passes through the kept_ rules: an interval of -5 is kept as 0, a check state
        // of 2 as 0, and any nonzero flag as true.
        switch (slot) {
            case Slot::visible:
                c.visible = kept_flag(value);
                return;
            case Slot::disabled:
                c.disabled = kept_flag(value);
                return;
            case Slot::interval:
                c.interval = kept_interval(value);
                return;
            case Slot::underline:
                c.underline = kept_flag(value);
                return;
            case Slot::text_colour:
                c.text_colour = kept_colour(value);
                return;
            case Slot::current_tab:
                // As TCM_SETCURSEL: no TabChanged.
                if (takes_tab(value, c.tab_count)) c.current_tab = static_cast<int>(value);
                return;
            case Slot::check_state:
                c.check_state = kept_check_state(value);
                return;
            default:
                return;
        }
    }

    // Can mouse or key input reach this control now?
    ControlState* input_target(WindowId id, std::string_view name) {
        // Input reaches a control only when all of these hold: the program has not ended, the
        // window's Created handler has returned, the window is visible and enabled, and the
        // control itself exists, is visible and is enabled.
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

FakeToolkit::FakeToolkit() : state_(std::make_unique<State>(*this)) {
    // The current directory exists as a folder from the start, so relative paths resolve to a
    // folder and removable can refuse to delete it.
    add_folder(current_directory);
}
FakeToolkit::~FakeToolkit() = default;

// --- Driving the program ---------------------------------------------------------------------

void FakeToolkit::start(const WindowDefinition& start_window, void* context) {
    state_->context = context;
    // The scope makes destructions requested during the start window's Created handler happen
    // after that handler returns.
    State::ActionScope scope(*state_);
    load_window(start_window, false);
}

void FakeToolkit::run_pending() {
    // After the end nothing runs, and this call is not recorded among the calls after the end.
    if (ended) return;
    State::ActionScope scope(*state_);
    state_->run_all();
}

void FakeToolkit::queue(std::function<void()> action) {
    state_->actions.push_back(std::move(action));
}

void FakeToolkit::click(WindowId window, std::string_view control) {
    State::ActionScope scope(*state_);
    // Unreachable input raises nothing, and the handler's result is ignored.
    if (state_->input_target(window, control)) state_->raise(window, control, EventKind::Clicked);
}

bool FakeToolkit::press(WindowId window, std::string_view control, int x, int y) {
    State::ActionScope scope(*state_);
    if (!state_->input_target(window, control)) return false;
    // A handler result other than Default refuses the press, and then no caret hiding is recorded.
    if (state_->raise(window, control, EventKind::LeftButtonPressed, x, y, mk_lbutton) !=
        EventResult::Default) {
        return false;
    }
    const ControlDefinition* def = definition_of(window, control);
    if (def && def->press_hides_caret) carets_hidden.emplace_back(window, std::string(control));
    return true;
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
    // An index out of range, or equal to the current tab, changes nothing. Otherwise current_tab
    // is set before TabChanged, so the handler reads the new index.
    if (index < 0 || index >= c->tab_count || index == c->current_tab) return;
    c->current_tab = index;
    state_->raise(window, tab_control, EventKind::TabChanged);
}

void FakeToolkit::tick(WindowId window, std::string_view timer) {
    State::ActionScope scope(*state_);
    if (ended) return;
    ControlState* c = state_->control(window, timer);
    // There is no input_target check: a timer ticks in a hidden, disabled or not yet created
    // window. Only an interval of 0 or less keeps it still.
    if (c && c->kind == ControlKind::Timer && c->interval > 0) {
        state_->raise(window, timer, EventKind::TimerTick);
    }
}

void FakeToolkit::tray_event(WindowId window, int kind) {
    State::ActionScope scope(*state_);
    if (ended) return;
    WindowState* w = state_->window(window);
    // Only a window for which set_tray_icon succeeded gets the event. It is raised on the window
    // itself, with kind as its tray kind.
    if (w && w->tray_icon) state_->raise(window, "", EventKind::TrayIconEvent, 0, 0, 0, kind);
}

void FakeToolkit::select_menu_item(WindowId window, std::string_view item) {
    State::ActionScope scope(*state_);
    if (ended) return;
    ControlState* c = state_->control(window, item);
    // A menu item answers only while visible; its visibility comes from the definition's hidden
    // flag.
    if (c && c->kind == ControlKind::MenuItem && c->visible && !c->disabled) {
        state_->raise(window, item, EventKind::MenuItemSelected);
    }
}

void FakeToolkit::press_escape(WindowId window) {
    State::ActionScope scope(*state_);
    // The window must itself accept input, and its definition must ask for Escape to close it.
    if (!state_->input_target(window, "")) return;
    if (!state_->window(window)->definition.esc_closes) return;
    // The close request destroys the window at once, not after the handler.
    std::erase(state_->pending_destroy, window);
    state_->remove(window);
    // Destroying the last window this way ends the program at once.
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
    // controls[""] is present in every built window, so this lookup inserts nothing.
    return w && w->created && w->controls[""].visible;
}

const ControlDefinition* FakeToolkit::definition_of(WindowId window, std::string_view control) {
    WindowState* w = state_->window(window);
    if (!w) return nullptr;
    // Returns the first control definition with that name, searched in the copied definition.
    for (const ControlDefinition& c : w->definition.controls) {
        if (c.name == control) return &c;
    }
    return nullptr;
}

bool FakeToolkit::has_tray_icon(WindowId window) {
    WindowState* w = state_->window(window);
    return w && w->tray_icon;
}

// --- Toolkit ---------------------------------------------------------------------------------

bool FakeToolkit::load_window(const WindowDefinition& window, bool modal) {
    if (state_->after_end("load_window")) return false;
    // Loading a window that is already present builds nothing and raises no second Created.
    if (state_->window(window.id)) return true;  // brought to the front
    state_->build(window);
    state_->raise(window.id, "", EventKind::Created);
    WindowState* w = state_->window(window.id);
    // Created runs before created is set, so the window takes no input during its handler. A
    // handler that ends the program also removes the window, which leaves w null.
    if (!w || ended) return true;
    w->created = true;
    if (!modal) return true;
    // A modal load disables every other window. It then runs queued actions until one of these
    // happens: the window is gone, the program ends, the queue runs dry (noted in
    // modal_waits_left_open), or the event limit is reached.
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
    state_->log("destroy_window " + std::to_string(window));
    auto& pending = state_->pending_destroy;
    // A second destroy of a window already in the queue is ignored, though it is still logged.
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
    // Queued actions run while the box is open, as the box's own message loop would run them.
    // Windows they destroy are skipped when the saved states come back.
    state_->run_all();
    state_->restore_enabled(saved);
    if (!message_answers.empty()) {
        int answer = message_answers.front();
        message_answers.pop_front();
        return answer;
    }
    // With no scripted answer, a yes/no box answers yes and every other box answers OK.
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
    if (!c) return 0;
    Slot slot = slot_of(c->kind, property, member);
    // A text slot read as a number goes through to_integer; every other slot, none included, comes
    // from read_slot.
    if (is_text_slot(slot)) return to_integer(State::text_of(*c, slot));
    return state_->read_slot(*c, slot);
}

GbkText FakeToolkit::read_text(WindowId window, std::string_view control, Property property) {
    if (state_->after_end("read_text")) return {};
    ControlState* c = state_->target(window, control);
    if (!c) return {};
    Slot slot = slot_of(c->kind, property);
    if (is_text_slot(slot)) return State::text_of(*c, slot);
    // Number slots come back as their digits through to_text: a width of 120 reads as "120".
    return to_text(state_->read_slot(*c, slot));
}

void FakeToolkit::write_number(WindowId window, std::string_view control, Property property,
                               std::int64_t value, int member) {
    if (state_->after_end("write_number")) return;
    // Recorded before the target is looked up, so even writes to a missing control or to a none
    // slot appear in writes.
    writes.push_back({window, std::string(control), property, member, value, std::nullopt});
    ControlState* c = state_->target(window, control);
    if (!c) return;
    Slot slot = slot_of(c->kind, property, member);
    if (is_text_slot(slot)) {
        State::text_of(*c, slot) = to_text(value);
    } else {
        State::write_slot(*c, slot, value);
    }
}

void FakeToolkit::write_text(WindowId window, std::string_view control, Property property,
                             const GbkText& value) {
    if (state_->after_end("write_text")) return;
    writes.push_back({window, std::string(control), property, whole_value, std::nullopt, value});
    ControlState* c = state_->target(window, control);
    if (!c) return;
    Slot slot = slot_of(c->kind, property);
    if (is_text_slot(slot)) {
        State::text_of(*c, slot) = value;
    } else {
        // A text written to a number slot is converted by to_integer and then kept by the same
        // rules as a number write.
        State::write_slot(*c, slot, to_integer(value));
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
    // Uses control, not target. A missing name therefore records no missing access and gives 0, as
    // does a kind without a window.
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
    if (!c || properties_of(c->kind).geometry != Geometry::movable) return;
    Place was{c->left, c->top, c->width, c->height};
    Place now = moved_place(was, left, top, width, height);
    // A move that leaves the rectangle as it was is not recorded in moves.
    if (now == was) return;
    c->left = now.left;
    c->top = now.top;
    c->width = now.width;
    c->height = now.height;
    moves.push_back({window, std::string(control), now.left, now.top, now.width, now.height});
}

bool FakeToolkit::set_tray_icon(WindowId window, std::string_view ico_bytes, const GbkText& tip) {
    if (state_->after_end("set_tray_icon")) return false;
    // Recorded even when the window is missing. In that case it returns false, and no tray event
    // can reach that window.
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
    // on_http runs before the lookup, so a test may script the answer for this very request.
    if (on_http) on_http(address);
    // A scripted failure and an address never scripted both give an empty block.
    if (state_->http_failures.count(address.str())) return {};
    auto it = state_->http_answers.find(address.str());
    return it == state_->http_answers.end() ? ByteBlock{} : it->second;
}

bool FakeToolkit::is_network_up() {
    if (state_->after_end("is_network_up")) return false;
    ++network_tests;
    // Every call is counted. Scripted answers are used up first, and then network_up_default
    // applies.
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
    // Logged before any check, so refused writes appear in system_log too.
    state_->log("write_file " + path.str());
    if (path.empty() || file_writes_fail) return false;
    std::string full = state_->full_path(path.view());
    // The parent folder must already exist, and a folder or an in-use file at the path refuses the
    // write.
    if (!state_->folder_exists(fold(State::parent(full)))) return false;
    DiskEntry* existing = state_->entry(full);
    if (existing && (existing->folder || existing->in_use)) return false;
    std::string bytes;
    for (std::string_view block : blocks) bytes += block;
    // files is keyed by the path as given. The disk entry keeps its first spelling, takes the
    // joined blocks and resets its attributes to archive.
    files[path.str()] = bytes;
    state_->disk[fold(full)] = {GbkText(existing ? existing->path.str() : full), false,
                                std::move(bytes), attribute_archive, false};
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

// --- In-memory disk and registry ------------------------------------------------------------

void FakeToolkit::add_folder(const GbkText& path) {
    // Setup for tests: no end check, no logging, and missing ancestors are created.
    state_->make_folders(state_->full_path(path.view()));
}

void FakeToolkit::add_file(const GbkText& path, std::string bytes, std::uint32_t attributes) {
    std::string full = state_->full_path(path.view());
    // Creates the missing folders above the file and overwrites any entry at that path, folder or
    // not.
    state_->make_folders(State::parent(full));
    state_->disk[fold(full)] = {GbkText(full), false, std::move(bytes), attributes, false};
}

void FakeToolkit::set_in_use(const GbkText& path, bool in_use) {
    if (DiskEntry* e = state_->entry(path.view())) e->in_use = in_use;
}

bool FakeToolkit::disk_has(const GbkText& path) { return state_->entry(path.view()) != nullptr; }

bool FakeToolkit::is_folder(const GbkText& path) {
    DiskEntry* e = state_->entry(path.view());
    return e && e->folder;
}

std::optional<std::string> FakeToolkit::file_bytes(const GbkText& path) {
    DiskEntry* e = state_->entry(path.view());
    if (!e || e->folder) return std::nullopt;
    return e->bytes;
}

std::vector<GbkText> FakeToolkit::disk_paths() {
    std::vector<GbkText> paths;
    // In folded key order, each path with its stored spelling.
    for (const auto& [k, e] : state_->disk) paths.push_back(e.path);
    return paths;
}

void FakeToolkit::add_registry_key(int root, const GbkText& key) {
    state_->make_keys(state_->registry_key(root, key.view()));
}

bool FakeToolkit::registry_key_exists(int root, const GbkText& key) {
    // Only keys in the map count, so a bare root such as HKLM is not reported here, although
    // key_exists treats it as present.
    return state_->registry.count(state_->registry_key(root, key.view())) > 0;
}

std::optional<RegistryValue> FakeToolkit::registry_value(int root, const GbkText& key,
                                                         const GbkText& name) {
    auto it = state_->registry.find(state_->registry_key(root, key.view()));
    if (it == state_->registry.end()) return std::nullopt;
    for (const auto& [n, v] : it->second.values) {
        // Value names are compared without case.
        if (fold(n.view()) == fold(name.view())) return v;
    }
    return std::nullopt;
}

// --- File, registry, process and shell operations -------------------------------------------

bool FakeToolkit::delete_directory(const GbkText& path) {
    if (state_->after_end("delete_directory")) return false;
    state_->log("delete_directory " + path.str());
    // The raw path is checked first. The blank-stripped path is then resolved, and a path that is
    // not a folder, or whose key is a drive root, is refused.
    if (install_rules::refused_for_deletion(path.view())) return false;
    std::string k = state_->key(install_rules::skip_blanks(path.view()));
    // A path that still names a drive root (two backslashes, "\\" alone) is refused too.
    if (!state_->folder_exists(k) || State::parent(k).empty()) return false;
    // Contents are removed before the folder itself. What empty_folder removed stays removed even
    // when the folder then cannot go, so a false result may still leave the folder partly emptied.
    state_->empty_folder(k);
    if (!state_->removable(k)) return false;
    state_->disk.erase(k);
    return true;
}

bool FakeToolkit::delete_file(const GbkText& path) {
    if (state_->after_end("delete_file")) return false;
    state_->log("delete_file " + path.str());
    std::string k = state_->key(path.view());
    auto it = state_->disk.find(k);
    // Only an existing file that is not in use can be deleted; a folder path is refused.
    if (it == state_->disk.end() || it->second.folder || it->second.in_use) return false;
    state_->disk.erase(it);
    return true;
}

bool FakeToolkit::delete_registry_item(int root, const GbkText& path) {
    if (state_->after_end("delete_registry_item")) return false;
    state_->log("delete_registry_item " + std::to_string(root) + " " + path.str());
    // The path is first read as a key plus a value name: "Software\X\Name" deletes value Name of
    // key Software\X. Failing that, the whole path is read as a key, which is deleted only if it
    // is not a bare root, exists and has no sub-keys.
    std::size_t slash = install_rules::last_backslash(path.view());
    std::string key_path = slash == install_rules::npos ? "" : path.str().substr(0, slash);
    std::string name = slash == install_rules::npos ? path.str() : path.str().substr(slash + 1);
    std::string k = state_->registry_key(root, key_path);
    if (auto it = state_->registry.find(k); it != state_->registry.end()) {
        auto& values = it->second.values;
        for (auto v = values.begin(); v != values.end(); ++v) {
            if (fold(v->first.view()) == fold(name)) {
                values.erase(v);
                return true;
            }
        }
    }
    std::string whole = state_->registry_key(root, path.view());
    if (whole.find('\\') == std::string::npos || !state_->registry.count(whole)) return false;
    for (const auto& [other, key] : state_->registry) {
        if (State::parent(other) == whole) return false;  // a key with sub-keys stays
    }
    state_->registry.erase(whole);
    return true;
}

bool FakeToolkit::write_registry_value(int root, const GbkText& path, const RegistryValue& value) {
    if (state_->after_end("write_registry_value")) return false;
    state_->log("write_registry_value " + std::to_string(root) + " " + path.str());
    registry_writes.push_back({root, path, value});
    // Logged and recorded before the scripted failures are checked; those match the path with ==,
    // so a failing write still appears in registry_writes.
    if (std::find(registry_write_failures.begin(), registry_write_failures.end(), path) !=
        registry_write_failures.end()) {
        return false;
    }
    std::size_t slash = install_rules::last_backslash(path.view());
    std::string key_path = slash == install_rules::npos ? "" : path.str().substr(0, slash);
    GbkText name(slash == install_rules::npos ? path.view() : path.view().substr(slash + 1));
    std::string k = state_->registry_key(root, key_path);
    // Missing keys are created. A value of the same name, compared without case, is replaced and
    // keeps its first spelling.
    state_->make_keys(k);
    auto& values = state_->registry[k].values;
    for (auto& [n, v] : values) {
        if (fold(n.view()) == fold(name.view())) {
            v = value;
            return true;
        }
    }
    values.emplace_back(name, value);
    return true;
}

bool FakeToolkit::run_program(const GbkText& command_line, bool wait, int show_mode) {
    if (state_->after_end("run_program")) return false;
    state_->log("run_program " + command_line.str());
    // No program runs. The call is recorded with its show mode clamped to 1..6, and
    // run_program_fails decides the result.
    programs_run.push_back({command_line, wait, install_rules::clamp_show_mode(show_mode)});
    return !run_program_fails;
}

GbkText FakeToolkit::special_folder_path(int number) {
    if (state_->after_end("special_folder_path")) return {};
    auto it = special_folders.find(number);
    return it == special_folders.end() ? GbkText() : it->second;
}

bool FakeToolkit::create_shortcut(const GbkText& link, const GbkText& target,
                                  const GbkText& description, const GbkText& arguments,
                                  const GbkText& working_folder) {
    if (state_->after_end("create_shortcut")) return false;
    // The link file's bytes only name the target, and its parent folder must already exist.
    GbkText file(install_rules::shortcut_file_path(link.view()));
    state_->log("create_shortcut " + file.str());
    std::string full = state_->full_path(file.view());
    if (!state_->folder_exists(fold(State::parent(full)))) return false;
    DiskEntry* existing = state_->entry(full);
    if (existing && (existing->folder || existing->in_use)) return false;
    state_->disk[fold(full)] = {GbkText(full), false, "shell link to " + target.str(),
                                attribute_archive, false};
    shortcuts.push_back({file, target, description, arguments, working_folder});
    return true;
}

bool FakeToolkit::create_directory(const GbkText& path) {
    if (state_->after_end("create_directory")) return false;
    state_->log("create_directory " + path.str());
    if (path.empty()) return false;
    std::string full = state_->full_path(path.view());
    std::string k = fold(full);
    // Creates one level only: the parent must exist, and any existing entry at the path, file or
    // folder, makes it fail.
    if (state_->disk.count(k) || !state_->folder_exists(State::parent(k))) return false;
    state_->disk[k] = {GbkText(full), true, {}, attribute_directory, false};
    return true;
}

bool FakeToolkit::copy_file(const GbkText& source, const GbkText& target) {
    if (state_->after_end("copy_file")) return false;
    state_->log("copy_file " + source.str() + " " + target.str());
    DiskEntry* from = state_->entry(source.view());
    if (!from || from->folder) return false;
    std::string full = state_->full_path(target.view());
    if (!state_->folder_exists(fold(State::parent(full)))) return false;
    DiskEntry* to = state_->entry(full);
    if (to && (to->folder || to->in_use)) return false;
    // The copy takes the source's bytes and attributes but not its in_use mark. It keeps the
    // target's first spelling when a target already exists.
    DiskEntry copy{GbkText(to ? to->path.str() : full), false, from->bytes, from->attributes,
                   false};
    state_->disk[fold(full)] = std::move(copy);
    return true;
}

bool FakeToolkit::file_exists(const GbkText& path) {
    if (state_->after_end("file_exists")) return false;
    // An empty path never exists; folders count as found.
    return !path.empty() && state_->entry(path.view()) != nullptr;
}

GbkText FakeToolkit::find_file(const GbkText& pattern, int mask, bool non_directory,
                               FileSearch& search) {
    if (state_->after_end("find_file")) return {};
    // A non-empty pattern closes any earlier search and takes a new snapshot; an empty pattern
    // continues the search already held.
    if (!pattern.empty()) {
        close_find(search);
        std::string full = state_->full_path(pattern.view());
        std::string folder = State::parent(full);
        std::string name_pattern = fold(State::name_of(full));
        std::string folder_key = fold(folder);
        if (!state_->folder_exists(folder_key)) return {};
        Search listing;
        // Only a folder below a drive root lists "." and "..", and only when the pattern matches
        // them: "C:\a\*" lists them, "C:\*" does not.
        if (State::parent(folder_key).size() > 0) {
            for (const char* dots : {".", ".."}) {
                if (glob_match(name_pattern, dots)) {
                    listing.entries.emplace_back(dots, attribute_directory);
                }
            }
        }
        for (const std::string& k : state_->children(folder_key)) {
            const DiskEntry& e = state_->disk[k];
            std::string name = State::name_of(e.path.str());
            // Pattern and names are matched folded, but names are returned with their stored
            // spelling, in folded key order after the dot entries.
            if (glob_match(name_pattern, fold(name))) {
                listing.entries.emplace_back(name, e.attributes);
            }
        }
        // An empty listing returns at once and holds no handle.
        if (listing.entries.empty()) return {};
        search.handle = state_->next_search++;
        state_->searches[search.handle] = std::move(listing);
    } else if (!search.held()) {
        return {};
    }
    // Entries the mask rejects are consumed, and running out closes the search, so the next call
    // with an empty pattern returns empty.
    Search& s = state_->searches[search.handle];
    while (s.next < s.entries.size()) {
        const auto& [name, attributes] = s.entries[s.next++];
        if (install_rules::find_file_matches(attributes, mask, non_directory)) return GbkText(name);
    }
    close_find(search);
    return {};
}

void FakeToolkit::close_find(FileSearch& search) {
    if (search.held()) state_->searches.erase(search.handle);
    // The handle is cleared even when no search was held.
    search.handle = 0;
}

GbkText FakeToolkit::browse_for_folder(const GbkText& title, bool include_files) {
    if (state_->after_end("browse_for_folder")) return {};
    browse_calls.emplace_back(title, include_files);
    // Scripted answers are used in order; with none left the result is empty.
    if (browse_answers.empty()) return {};
    GbkText answer = browse_answers.front();
    browse_answers.pop_front();
    return answer;
}

}  // namespace mt::testing
