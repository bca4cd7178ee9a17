// UI driver of the Wine bench: reads one command a line on stdin, answers on stdout.
// Every answer is "ok ..." or "err <reason>"; list answers are "ok <n>" and n lines of records.
// Texts travel hex-encoded (GBK bytes as the window holds them), handles and numbers in hex/decimal
// as noted at each command. With arguments, runs that one command and exits (exit code 0 for ok).
// windows.h first: the other Windows headers depend on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
constexpr UINT kSendTimeoutMs = 2000;

std::string hex_encode(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

// "-" is the empty text, so that every field of a record is one word.
bool hex_decode(const std::string& hex, std::string& out) {
    out.clear();
    if (hex == "-") return true;
    if (hex.size() % 2) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        char pair[3] = {hex[i], hex[i + 1], 0};
        char* end = nullptr;
        long v = strtol(pair, &end, 16);
        if (*end) return false;
        out += static_cast<char>(v);
    }
    return true;
}

HWND to_hwnd(const std::string& s) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(strtoull(s.c_str(), nullptr, 16)));
}
std::string hwnd_str(HWND h) {
    char buf[32];
    snprintf(buf, sizeof buf, "%llx",
             static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
    return buf;
}
long long to_num(const std::string& s) { return strtoll(s.c_str(), nullptr, 0); }

std::string fmt(const char* f, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, f);
    vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

std::string rect_str(const RECT& r) {
    return fmt("%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
}

// WM_GETTEXT through SendMessageTimeout: works on other processes' edits and never hangs the
// driver.
std::string window_text(HWND h) {
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutA(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &len)) {
        char buf[1024] = {};
        GetWindowTextA(h, buf, sizeof buf);
        return buf;
    }
    std::string buf(len + 2, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(&buf[0]),
                        SMTO_ABORTIFHUNG, kSendTimeoutMs, &got);
    buf.resize(strlen(buf.c_str()));
    return buf;
}

std::string class_of(HWND h) {
    char buf[256] = {};
    GetClassNameA(h, buf, sizeof buf);
    return buf;
}

DWORD pid_of(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid;
}

std::string caption_of(HWND h) {
    char buf[1024] = {};
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

BOOL CALLBACK collect_window(HWND h, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
}

std::vector<HWND> top_windows() {
    std::vector<HWND> out;
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&out));
    return out;
}

std::vector<HWND> child_windows(HWND parent) {
    std::vector<HWND> out;
    EnumChildWindows(parent, collect_window, reinterpret_cast<LPARAM>(&out));
    return out;
}

// hwnd pid visible enabled left top right bottom class caption
std::string top_record(HWND h) {
    RECT r = {};
    GetWindowRect(h, &r);
    return fmt("%s %lu %d %d %s ", hwnd_str(h).c_str(), pid_of(h), IsWindowVisible(h) ? 1 : 0,
               IsWindowEnabled(h) ? 1 : 0, rect_str(r).c_str()) +
           hex_encode(class_of(h)) + " " + hex_encode(caption_of(h));
}

// Polls until pred finds a window or the time is up.
template <typename Pred>
HWND wait_for_window(long long timeout_ms, Pred pred) {
    DWORD start = GetTickCount();
    for (;;) {
        for (HWND h : top_windows())
            if (pred(h)) return h;
        if (static_cast<long long>(GetTickCount() - start) >= timeout_ms) return nullptr;
        Sleep(20);
    }
}

std::map<DWORD, HANDLE> g_watched;     // pid -> handle kept open so that the exit code survives
std::map<std::string, HANDLE> g_held;  // path -> open handle of the hold command

HANDLE process_handle(DWORD pid) {
    auto it = g_watched.find(pid);
    if (it != g_watched.end()) return it->second;
    HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                           FALSE, pid);
    if (h) g_watched[pid] = h;
    return h;
}

HKEY root_key(const std::string& s) {
    if (s == "HKLM") return HKEY_LOCAL_MACHINE;
    if (s == "HKCU") return HKEY_CURRENT_USER;
    if (s == "HKCR") return HKEY_CLASSES_ROOT;
    if (s == "HKU") return HKEY_USERS;
    return nullptr;
}

void post_click(HWND h, int x, int y) {
    LPARAM pos = MAKELPARAM(x, y);
    PostMessageA(h, WM_MOUSEMOVE, 0, pos);
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, pos);
    PostMessageA(h, WM_LBUTTONUP, 0, pos);
}

void input_key(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

void input_mouse(int x, int y, DWORD flags) {
    int w = GetSystemMetrics(SM_CXSCREEN), hgt = GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((x * 65535LL + (w - 1) / 2) / (w > 1 ? w - 1 : 1));
    in.mi.dy = static_cast<LONG>((y * 65535LL + (hgt - 1) / 2) / (hgt > 1 ? hgt - 1 : 1));
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

// SendInput goes to the focus of the foreground thread: bring h's top-level window to the
// foreground and, for a control, give it the focus through its thread's input state (its page may
// have moved the focus elsewhere).
void focus_for_input(HWND h) {
    HWND top = GetAncestor(h, GA_ROOT);
    SetForegroundWindow(top ? top : h);
    if (!top || top == h) return;
    DWORD target = GetWindowThreadProcessId(h, nullptr), self = GetCurrentThreadId();
    if (target != self && AttachThreadInput(self, target, TRUE)) {
        SetFocus(h);
        AttachThreadInput(self, target, FALSE);
    }
}

// Key lists: comma-separated virtual-key codes in hex; "+vk" holds a key down, "-vk" lets it go.
struct KeyStroke {
    WORD vk;
    int phase;  // 0 press and release, 1 down, 2 up
};
std::vector<KeyStroke> parse_keys(const std::string& s) {
    std::vector<KeyStroke> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(',', i);
        if (j == std::string::npos) j = s.size();
        std::string tok = s.substr(i, j - i);
        int phase = 0;
        if (!tok.empty() && tok[0] == '+')
            phase = 1, tok.erase(0, 1);
        else if (!tok.empty() && tok[0] == '-')
            phase = 2, tok.erase(0, 1);
        if (!tok.empty())
            out.push_back({static_cast<WORD>(strtoul(tok.c_str(), nullptr, 16)), phase});
        i = j + 1;
    }
    return out;
}

// Remote memory in the process that owns a window, for messages that take a pointer.
struct RemoteBuffer {
    HANDLE process = nullptr;
    char* address = nullptr;
    RemoteBuffer(HWND owner, size_t size) {
        process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                              pid_of(owner));
        if (process)
            address = static_cast<char*>(
                VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    }
    ~RemoteBuffer() {
        if (address) VirtualFreeEx(process, address, 0, MEM_RELEASE);
        if (process) CloseHandle(process);
    }
    bool write(size_t offset, const void* data, size_t n) {
        return WriteProcessMemory(process, address + offset, data, n, nullptr);
    }
    bool read(size_t offset, void* data, size_t n) {
        return ReadProcessMemory(process, address + offset, data, n, nullptr);
    }
};

using Reply = std::string;
Reply ok(const std::string& s = "") { return s.empty() ? "ok" : "ok " + s; }
Reply err(const std::string& s) { return "err " + s; }
// A sent message that got no answer: "busy" while the window is there (its thread did not answer
// within kSendTimeoutMs), "no window" once it is gone.
Reply send_failed(HWND h) { return err(IsWindow(h) ? "busy" : "no window"); }
Reply list(const std::vector<std::string>& lines) {
    std::string out = fmt("ok %zu", lines.size());
    for (const auto& l : lines) out += "\n" + l;
    return out;
}

#define NEED(n)                                               \
    do {                                                      \
        if (a.size() < (n) + 1) return err("usage: " + a[0]); \
    } while (0)

Reply run(const Args& a) {
    const std::string& c = a[0];

    // find <timeout_ms> <caption> [class|-] [v]: a top-level window with exactly this caption;
    // "v" waits until it is visible. -> ok <hwnd> <pid>
    if (c == "find") {
        NEED(2);
        std::string caption, cls;
        if (!hex_decode(a[2], caption) || (a.size() > 3 && !hex_decode(a[3], cls)))
            return err("bad hex");
        bool visible = a.size() > 4 && a[4] == "v";
        HWND h = wait_for_window(to_num(a[1]), [&](HWND w) {
            return caption_of(w) == caption && (cls.empty() || class_of(w) == cls) &&
                   (!visible || IsWindowVisible(w));
        });
        return h ? ok(hwnd_str(h) + fmt(" %lu", pid_of(h))) : err("timeout");
    }
    // windows [pid]: records as in winfo, top-level windows only.
    if (c == "windows") {
        DWORD pid = a.size() > 1 ? static_cast<DWORD>(to_num(a[1])) : 0;
        std::vector<std::string> lines;
        for (HWND h : top_windows())
            if (!pid || pid_of(h) == pid) lines.push_back(top_record(h));
        return list(lines);
    }
    // winfo <hwnd> -> ok <top record> <client origin x y> <client w h> <parent>
    if (c == "winfo") {
        NEED(1);
        HWND h = to_hwnd(a[1]);
        if (!IsWindow(h)) return err("no window");
        RECT cr = {};
        GetClientRect(h, &cr);
        POINT o = {0, 0};
        ClientToScreen(h, &o);
        return ok(top_record(h) + fmt(" %ld %ld %ld %ld ", o.x, o.y, cr.right, cr.bottom) +
                  hwnd_str(GetParent(h)));
    }
    // children <hwnd>: every descendant:
    // hwnd parent id class style exstyle visible enabled <rect in parent client> <screen rect> text
    if (c == "children") {
        NEED(1);
        HWND top = to_hwnd(a[1]);
        if (!IsWindow(top)) return err("no window");
        std::vector<std::string> lines;
        for (HWND h : child_windows(top)) {
            RECT sr = {};
            GetWindowRect(h, &sr);
            RECT pr = sr;
            HWND parent = GetParent(h);
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&pr), 2);
            lines.push_back(
                fmt("%s %s %d ", hwnd_str(h).c_str(), hwnd_str(parent).c_str(), GetDlgCtrlID(h)) +
                hex_encode(class_of(h)) +
                fmt(" %lx %lx %d %d ", static_cast<unsigned long>(GetWindowLongA(h, GWL_STYLE)),
                    static_cast<unsigned long>(GetWindowLongA(h, GWL_EXSTYLE)),
                    IsWindowVisible(h) ? 1 : 0, IsWindowEnabled(h) ? 1 : 0) +
                rect_str(pr) + " " + rect_str(sr) + " " + hex_encode(window_text(h)));
        }
        return list(lines);
    }
    if (c == "gettext") {
        NEED(1);
        HWND h = to_hwnd(a[1]);
        return IsWindow(h) ? ok(hex_encode(window_text(h))) : err("no window");
    }
    if (c == "settext") {
        NEED(2);
        std::string text;
        if (!hex_decode(a[2], text)) return err("bad hex");
        DWORD_PTR r = 0;
        if (!SendMessageTimeoutA(to_hwnd(a[1]), WM_SETTEXT, 0,
                                 reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                 kSendTimeoutMs, &r))
            return send_failed(to_hwnd(a[1]));
        return ok(fmt("%llu", static_cast<unsigned long long>(r)));
    }
    // click <hwnd>: BM_CLICK, posted so that a handler opening a modal box does not block us.
    if (c == "click") {
        NEED(1);
        return PostMessageA(to_hwnd(a[1]), BM_CLICK, 0, 0) ? ok() : err("post failed");
    }
    // clickat <hwnd> <x> <y>: posted button-down/up at client coordinates of hwnd.
    if (c == "clickat") {
        NEED(3);
        HWND h = to_hwnd(a[1]);
        if (!IsWindow(h)) return err("no window");
        post_click(h, static_cast<int>(to_num(a[2])), static_cast<int>(to_num(a[3])));
        return ok();
    }
    // mouse <x> <y> [click|move|down|up]: SendInput at screen coordinates.
    if (c == "mouse") {
        NEED(2);
        int x = static_cast<int>(to_num(a[1])), y = static_cast<int>(to_num(a[2]));
        std::string what = a.size() > 3 ? a[3] : "click";
        input_mouse(x, y, MOUSEEVENTF_MOVE);
        if (what == "click" || what == "down") input_mouse(x, y, MOUSEEVENTF_LEFTDOWN);
        if (what == "click" || what == "up") input_mouse(x, y, MOUSEEVENTF_LEFTUP);
        return ok();
    }
    // keys <hwnd> <list>: posted WM_KEYDOWN/UP to hwnd. input <hwnd|0> <list>: SendInput after
    // bringing hwnd to the foreground and the focus. chars <hwnd> <hex>: one posted WM_CHAR per byte.
    if (c == "keys" || c == "input") {
        NEED(2);
        HWND h = to_hwnd(a[1]);
        if (c == "input" && h) focus_for_input(h);
        for (const KeyStroke& k : parse_keys(a[2])) {
            if (c == "input") {
                if (k.phase != 2) input_key(k.vk, false);
                if (k.phase != 1) input_key(k.vk, true);
                continue;
            }
            LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(k.vk, MAPVK_VK_TO_VSC)) << 16;
            if (k.phase != 2) PostMessageA(h, WM_KEYDOWN, k.vk, scan | 1);
            if (k.phase != 1) PostMessageA(h, WM_KEYUP, k.vk, scan | 1 | (3LL << 30));
        }
        return ok();
    }
    if (c == "chars") {
        NEED(2);
        std::string text;
        if (!hex_decode(a[2], text)) return err("bad hex");
        for (unsigned char ch : text) PostMessageA(to_hwnd(a[1]), WM_CHAR, ch, 1);
        return ok();
    }
    // send|post <hwnd> <msg> <wparam> <lparam>: numbers in C notation. send -> ok <result>
    if (c == "send" || c == "post") {
        NEED(4);
        HWND h = to_hwnd(a[1]);
        UINT msg = static_cast<UINT>(to_num(a[2]));
        WPARAM wp = static_cast<WPARAM>(to_num(a[3]));
        LPARAM lp = static_cast<LPARAM>(to_num(a[4]));
        if (c == "post") return PostMessageA(h, msg, wp, lp) ? ok() : err("post failed");
        DWORD_PTR r = 0;
        if (!SendMessageTimeoutA(h, msg, wp, lp, SMTO_ABORTIFHUNG, kSendTimeoutMs, &r))
            return send_failed(h);
        return ok(fmt("%lld", static_cast<long long>(r)));
    }
    if (c == "close") {
        NEED(1);
        return PostMessageA(to_hwnd(a[1]), WM_CLOSE, 0, 0) ? ok() : err("post failed");
    }
    // enable <hwnd> <0|1>: EnableWindow, as the owner's code would call it.
    if (c == "enable") {
        NEED(2);
        EnableWindow(to_hwnd(a[1]), to_num(a[2]) != 0);
        return ok();
    }
    if (c == "focus") {
        NEED(1);
        return SetForegroundWindow(to_hwnd(a[1])) ? ok() : err("refused");
    }
    if (c == "foreground") return ok(hwnd_str(GetForegroundWindow()));
    // msgbox <timeout_ms> [caption|-] [pid]: a visible #32770 box.
    // -> ok <hwnd> <pid> <caption> <text> <id:text,...buttons>
    if (c == "msgbox") {
        NEED(1);
        std::string caption;
        if (a.size() > 2 && !hex_decode(a[2], caption)) return err("bad hex");
        DWORD pid = a.size() > 3 ? static_cast<DWORD>(to_num(a[3])) : 0;
        HWND h = wait_for_window(to_num(a[1]), [&](HWND w) {
            return class_of(w) == "#32770" && IsWindowVisible(w) &&
                   (caption.empty() || caption_of(w) == caption) && (!pid || pid_of(w) == pid);
        });
        if (!h) return err("timeout");
        char text[4096] = {};
        GetDlgItemTextA(h, 0xFFFF, text, sizeof text);
        std::string buttons;
        for (HWND b : child_windows(h)) {
            if (class_of(b) != "Button" || !IsWindowVisible(b)) continue;
            if (!buttons.empty()) buttons += ",";
            buttons += fmt("%d:", GetDlgCtrlID(b)) + hex_encode(window_text(b));
        }
        return ok(hwnd_str(h) + fmt(" %lu ", pid_of(h)) + hex_encode(caption_of(h)) + " " +
                  hex_encode(text) + " " + (buttons.empty() ? "-" : buttons));
    }
    // press <hwnd> <id>: WM_COMMAND as the button with that id sends it (IDOK 1, IDYES 6, IDNO 7).
    if (c == "press") {
        NEED(2);
        HWND h = to_hwnd(a[1]);
        int id = static_cast<int>(to_num(a[2]));
        return PostMessageA(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(GetDlgItem(h, id)))
                   ? ok()
                   : err("post failed");
    }
    // tabs <hwnd>: ok <count> <cursel> and one line per item: index <client rect> text
    if (c == "tabs") {
        NEED(1);
        HWND h = to_hwnd(a[1]);
        DWORD_PTR count = 0, sel = 0;
        if (!SendMessageTimeoutA(h, TCM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                                 &count))
            return send_failed(h);
        SendMessageTimeoutA(h, TCM_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &sel);
        constexpr size_t kTextAt = 256, kTextMax = 256;
        RemoteBuffer mem(h, kTextAt + kTextMax);
        if (!mem.address) return err("no remote memory");
        std::string out =
            fmt("ok %d %d", static_cast<int>(count), static_cast<int>(static_cast<LONG_PTR>(sel)));
        for (int i = 0; i < static_cast<int>(count); ++i) {
            RECT r = {};
            DWORD_PTR res = 0;
            SendMessageTimeoutA(h, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(mem.address),
                                SMTO_ABORTIFHUNG, kSendTimeoutMs, &res);
            mem.read(0, &r, sizeof r);
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = mem.address + kTextAt;
            item.cchTextMax = kTextMax;
            char text[kTextMax + 1] = {};
            mem.write(kTextAt, text, kTextMax);
            mem.write(0, &item, sizeof item);
            SendMessageTimeoutA(h, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(mem.address),
                                SMTO_ABORTIFHUNG, kSendTimeoutMs, &res);
            mem.read(kTextAt, text, kTextMax);
            out += fmt("\n%d ", i) + rect_str(r) + " " + hex_encode(text);
        }
        return out;
    }
    // regget <root> <subkey> <value|-> -> ok <type> <data>, err missing
    if (c == "regget" || c == "regkey" || c == "regenum") {
        NEED(2);
        HKEY root = root_key(a[1]);
        std::string sub, name;
        if (!root || !hex_decode(a[2], sub)) return err("bad key");
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return c == "regkey" ? ok("0") : err("missing");
        }
        Reply r;
        if (c == "regkey") {
            r = ok("1");
        } else if (c == "regget") {
            if (a.size() > 3 && !hex_decode(a[3], name)) name.clear();
            DWORD type = 0, size = 0;
            if (RegQueryValueExA(key, name.empty() ? nullptr : name.c_str(), nullptr, &type,
                                 nullptr, &size) != ERROR_SUCCESS) {
                r = err("missing");
            } else {
                std::string data(size, '\0');
                RegQueryValueExA(key, name.empty() ? nullptr : name.c_str(), nullptr, &type,
                                 reinterpret_cast<BYTE*>(&data[0]), &size);
                data.resize(size);
                r = ok(fmt("%lu ", type) + hex_encode(data));
            }
        } else {  // regenum: "k <name>" for subkeys, "v <name>" for values
            std::vector<std::string> lines;
            char buf[1024];
            for (DWORD i = 0;; ++i) {
                DWORD n = sizeof buf;
                if (RegEnumKeyExA(key, i, buf, &n, nullptr, nullptr, nullptr, nullptr) !=
                    ERROR_SUCCESS)
                    break;
                lines.push_back("k " + hex_encode(std::string(buf, n)));
            }
            for (DWORD i = 0;; ++i) {
                DWORD n = sizeof buf;
                if (RegEnumValueA(key, i, buf, &n, nullptr, nullptr, nullptr, nullptr) !=
                    ERROR_SUCCESS)
                    break;
                lines.push_back("v " + hex_encode(std::string(buf, n)));
            }
            r = list(lines);
        }
        RegCloseKey(key);
        return r;
    }
    // readfile <path> -> ok <bytes>; exists <path> -> ok 0 (none) | 1 (file) | 2 (folder);
    // listdir <path> -> one line per entry: f|d <name>
    if (c == "readfile" || c == "exists" || c == "listdir") {
        NEED(1);
        std::string path;
        if (!hex_decode(a[1], path)) return err("bad hex");
        if (c == "exists") {
            DWORD attr = GetFileAttributesA(path.c_str());
            return ok(attr == INVALID_FILE_ATTRIBUTES     ? "0"
                      : (attr & FILE_ATTRIBUTE_DIRECTORY) ? "2"
                                                          : "1");
        }
        if (c == "listdir") {
            WIN32_FIND_DATAA fd;
            HANDLE f = FindFirstFileA((path + "\\*").c_str(), &fd);
            if (f == INVALID_HANDLE_VALUE) return err("missing");
            std::vector<std::string> lines;
            do {
                if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, ".."))
                    lines.push_back(std::string((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                                                    ? "d "
                                                    : "f ") +
                                    hex_encode(fd.cFileName));
            } while (FindNextFileA(f, &fd));
            FindClose(f);
            return list(lines);
        }
        HANDLE f = CreateFileA(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return err(fmt("open %lu", GetLastError()));
        std::string data;
        char buf[65536];
        DWORD n = 0;
        while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n) data.append(buf, n);
        CloseHandle(f);
        return ok(data.empty() ? "-" : hex_encode(data));
    }
    // hold <path>: keeps the file open for reading, sharing reading only, as a program using it
    // does: others can neither write, replace nor delete it. release <path> closes it again.
    if (c == "hold" || c == "release") {
        NEED(1);
        std::string path;
        if (!hex_decode(a[1], path)) return err("bad hex");
        auto it = g_held.find(path);
        if (c == "release") {
            if (it == g_held.end()) return err("not held");
            CloseHandle(it->second);
            g_held.erase(it);
            return ok();
        }
        if (it != g_held.end()) return err("held already");
        HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return err(fmt("open %lu", GetLastError()));
        g_held[path] = f;
        return ok();
    }
    // pidof <hwnd>; watch <pid> keeps a handle so that the exit code can be read after the end;
    // wait <pid> <timeout_ms> -> ok <exit code> | err timeout; kill <pid> [code]
    if (c == "pidof") {
        NEED(1);
        HWND h = to_hwnd(a[1]);
        return IsWindow(h) ? ok(fmt("%lu", pid_of(h))) : err("no window");
    }
    if (c == "watch" || c == "wait" || c == "kill") {
        NEED(1);
        HANDLE p = process_handle(static_cast<DWORD>(to_num(a[1])));
        if (!p) return err(fmt("open %lu", GetLastError()));
        if (c == "watch") return ok();
        if (c == "kill") {
            UINT code = a.size() > 2 ? static_cast<UINT>(to_num(a[2])) : 1;
            return TerminateProcess(p, code) ? ok() : err(fmt("terminate %lu", GetLastError()));
        }
        DWORD ms = a.size() > 2 ? static_cast<DWORD>(to_num(a[2])) : 0;
        if (WaitForSingleObject(p, ms) != WAIT_OBJECT_0) return err("timeout");
        DWORD code = 0;
        GetExitCodeProcess(p, &code);
        return ok(fmt("%lu", code));
    }
    // ps -> one line per process: pid parent exe
    if (c == "ps") {
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snap == INVALID_HANDLE_VALUE) return err("snapshot");
        std::vector<std::string> lines;
        PROCESSENTRY32 pe = {};
        pe.dwSize = sizeof pe;
        for (BOOL more = Process32First(snap, &pe); more; more = Process32Next(snap, &pe))
            lines.push_back(fmt("%lu %lu ", pe.th32ProcessID, pe.th32ParentProcessID) +
                            hex_encode(pe.szExeFile));
        CloseHandle(snap);
        return list(lines);
    }
    // clipset <text>; clipget -> ok <text> | ok - when the clipboard holds no text
    if (c == "clipset" || c == "clipget") {
        if (!OpenClipboard(nullptr)) return err("clipboard busy");
        Reply r;
        if (c == "clipset") {
            std::string text;
            if (a.size() < 2 || !hex_decode(a[1], text)) {
                CloseClipboard();
                return err("bad hex");
            }
            EmptyClipboard();
            HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
            memcpy(GlobalLock(g), text.c_str(), text.size() + 1);
            GlobalUnlock(g);
            r = SetClipboardData(CF_TEXT, g) ? ok() : err("set failed");
        } else {
            HANDLE g = GetClipboardData(CF_TEXT);
            const char* p = g ? static_cast<const char*>(GlobalLock(g)) : nullptr;
            r = ok(p ? hex_encode(p) : "-");
            if (p) GlobalUnlock(g);
        }
        CloseClipboard();
        return r;
    }
    if (c == "screen") {
        return ok(fmt("%d %d %u", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                      GetACP()));
    }
    if (c == "ping") return ok("pong");
    return err("unknown command " + c);
}

Args split(const std::string& line) {
    Args out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() &&
               (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n'))
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' &&
               line[j] != '\n')
            ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    if (argc > 1) {
        Args a(argv + 1, argv + argc);
        Reply r = run(a);
        fwrite(r.data(), 1, r.size(), stdout);
        fputc('\n', stdout);
        return r.compare(0, 2, "ok") == 0 ? 0 : 1;
    }
    std::string line;
    char buf[65536];
    while (fgets(buf, sizeof buf, stdin)) {
        line += buf;
        if (line.empty() || line.back() != '\n') continue;
        Args a = split(line);
        line.clear();
        if (a.empty()) continue;
        if (a[0] == "quit") break;
        Reply r = run(a);
        r += '\n';
        fwrite(r.data(), 1, r.size(), stdout);
        fflush(stdout);
    }
    for (auto& [pid, h] : g_watched) CloseHandle(h);
    for (auto& [path, h] : g_held) CloseHandle(h);
    return 0;
}
