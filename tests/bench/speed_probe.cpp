// Windows side of the speed benchmark (tests/bench/speed_bench.py). Each command prints its
// figures in milliseconds, one record a line.
//   speed_probe launch <exe>        starts the program and times it to its first top-level window
//                                   created and shown ("created <ms> shown <ms>"), then closes that
//                                   window and waits for the program to end
//   speed_probe plain <site> <probe>  the reader's outside start-up work done by a plain client:
//                                   process snapshot, two network tests, the 27 GETs
//                                   ("snapshot <ms> net <ms> gets <ms> work <ms>")
//   speed_probe get <url> <n>       one GET to warm up, then n GETs ("get <ms>" each)
//   speed_probe pumps <n> <rounds>  n empty message pumps of a window, rounds times ("pumps <ms>")
//   speed_probe clicks <n>          one untimed click on the running reader's next-article button
//                                   (press and release posted to it), then n, each timed to the end
//                                   of the picking and to the article in the box ("click <ms>
//                                   picked <ms>"), and the reader's committed memory before and
//                                   after them ("commit <bytes>"); then closes the reader
#include <windows.h>
// The headers below need the types of windows.h. GetProcessMemoryInfo from kernel32, not psapi.dll.
#define PSAPI_VERSION 2
#include <psapi.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* browser_agent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr const char* category_words[] = {"qgmw", "aqmw", "sgmw", "lzmw", "jdrz",
                                          "qggs", "yqmw", "sqsw", "xqsb", "shsb"};
constexpr const char* startup_paths[] = {
    "/kep/tj/sfgx/1.txt",        "/kep/tj/tinzhishiyong/1.txt", "/kep/tj/wzydcs/1.txt",
    "/kep/tj/guanggao/1.txt",    "/kep/tj/guanggao/2.txt",      "/kep/tj/guanggao/3.txt",
    "/kep/tj/qidonghuayu/1.txt",
};
// The reader's next-article button in its window's client area, and its caption.
constexpr RECT next_button = {705, 513, 780, 540};
constexpr const char* reader_caption = "墨桐轩美文";
constexpr DWORD give_up_ms = 30000;

double now_ms() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

int usage() {
    std::fputs("usage: speed_probe launch|plain|get|pumps|clicks ...\n", stderr);
    return 2;
}

// Runs the calling thread's messages (WinEvent callbacks among them) and asks done() about every
// millisecond, until it says yes or the time is up; false on time-out. Wine raises no WinEvent for
// a window shown or a text changed, so those are polled; what is read in a poll (a window's style
// or caption) comes from the window server and sends the reader no message.
template <class Done>
bool poll_until(Done done, DWORD limit_ms = give_up_ms) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= limit_ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    return true;
}

bool is_top_level(HWND hwnd) { return hwnd && GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow(); }

// launch

struct Launch {
    double start = 0;
    DWORD pid = 0;
    std::vector<std::pair<HWND, double>> created;  // top-level windows, with the time of creation
} launch_state;

void CALLBACK on_window_created(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD,
                                DWORD) {
    if (object != OBJID_WINDOW || child != CHILDID_SELF || !is_top_level(hwnd)) return;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != launch_state.pid) return;
    launch_state.created.emplace_back(hwnd, now_ms() - launch_state.start);
}

int run_launch(const char* exe) {
    std::string command = std::string("\"") + exe + "\"";
    std::string folder = exe;
    if (auto slash = folder.find_last_of("\\/"); slash != std::string::npos) folder.resize(slash);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    launch_state.start = now_ms();
    // Suspended until the hook for its process is in place.
    if (!CreateProcessA(exe, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        folder.c_str(), &startup, &process)) {
        std::fprintf(stderr, "cannot start %s: %lu\n", exe, GetLastError());
        return 1;
    }
    // Wine delivers no event to a hook that names the process: the callback picks them out.
    launch_state.pid = process.dwProcessId;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr,
                                         on_window_created, 0, 0, WINEVENT_OUTOFCONTEXT);
    ResumeThread(process.hThread);
    HWND window = nullptr;
    double created = 0;
    double shown = 0;
    bool seen = poll_until([&] {
        for (auto& [hwnd, at] : launch_state.created) {
            if (IsWindowVisible(hwnd)) {
                shown = now_ms() - launch_state.start;
                window = hwnd;
                created = at;
                return true;
            }
        }
        return false;
    });
    UnhookWinEvent(hook);
    if (seen) {
        std::printf("created %.1f shown %.1f\n", created, shown);
        PostMessageA(window, WM_CLOSE, 0, 0);
    } else {
        std::fprintf(stderr, "no window shown within %lu ms\n", give_up_ms);
        TerminateProcess(process.hProcess, 1);
    }
    bool ended = WaitForSingleObject(process.hProcess, give_up_ms) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return seen && ended ? 0 : 1;
}

// plain

// One GET in the reader's form on an open session; the number of body bytes, -1 on failure.
long long plain_get(HINTERNET session, const char* url) {
    char host[256] = {};
    char path[2048] = {};
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    if (!InternetCrackUrlA(url, 0, 0, &parts)) return -1;
    HINTERNET connection =
        InternetConnectA(session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection) return -1;
    const char* accept[] = {"*/*", nullptr};
    HINTERNET request = HttpOpenRequestA(
        connection, "GET", path, "HTTP/1.0", nullptr, accept,
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE, 0);
    long long total = -1;
    if (request && HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
        static char buffer[64 * 1024];
        DWORD got = 0;
        total = 0;
        while (InternetReadFile(request, buffer, sizeof buffer, &got) && got > 0) total += got;
    }
    if (request) InternetCloseHandle(request);
    InternetCloseHandle(connection);
    return total;
}

bool plain_network_test(const char* probe) {
    DWORD state = 0;
    if (!InternetGetConnectedState(&state, 0)) return false;
    HINTERNET session = InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session) return false;
    HINTERNET page = InternetOpenUrlA(session, probe, nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    if (page) InternetCloseHandle(page);
    InternetCloseHandle(session);
    return page != nullptr;
}

int run_plain(const char* site, const char* probe) {
    double t0 = now_ms();
    std::string names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more;
             more = Process32Next(snapshot, &entry)) {
            names += entry.szExeFile;
        }
        CloseHandle(snapshot);
    }
    double t1 = now_ms();
    bool up = plain_network_test(probe) && plain_network_test(probe);
    double t2 = now_ms();
    HINTERNET session =
        InternetOpenA(browser_agent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    int failed = 0;
    std::vector<std::string> urls;
    for (const char* path : startup_paths) urls.push_back(std::string(site) + path);
    for (const char* name : {"2.txt", "1.txt"}) {
        for (const char* word : category_words) {
            urls.push_back(std::string(site) + "/kep/" + word + "/" + name);
        }
    }
    for (const std::string& url : urls) {
        if (plain_get(session, url.c_str()) < 0) ++failed;
    }
    InternetCloseHandle(session);
    double t3 = now_ms();
    std::printf("snapshot %.1f net %.1f gets %.1f work %.1f\n", t1 - t0, t2 - t1, t3 - t2, t3 - t0);
    if (!up || failed || names.empty()) {
        std::fprintf(stderr, "network up %d, %d GETs failed\n", up ? 1 : 0, failed);
        return 1;
    }
    return 0;
}

int run_get(const char* url, int n) {
    HINTERNET session =
        InternetOpenA(browser_agent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (plain_get(session, url) < 0) return 1;
    for (int i = 0; i < n; ++i) {
        double t0 = now_ms();
        long long size = plain_get(session, url);
        double t1 = now_ms();
        if (size < 0) return 1;
        std::printf("get %.2f\n", t1 - t0);
    }
    InternetCloseHandle(session);
    return 0;
}

// pumps

int run_pumps(int n, int rounds) {
    HWND window = CreateWindowExA(0, "STATIC", "speed_probe", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    MSG message;
    poll_until([] { return false; }, 200);  // the window's own first messages
    for (int r = 0; r < rounds; ++r) {
        double t0 = now_ms();
        for (int i = 0; i < n; ++i) {
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        std::printf("pumps %.2f\n", now_ms() - t0);
    }
    DestroyWindow(window);
    return 0;
}

// clicks

struct ReaderParts {
    HWND main = nullptr;
    HWND button = nullptr;
};

BOOL CALLBACK find_button(HWND hwnd, LPARAM data) {
    auto& parts = *reinterpret_cast<ReaderParts*>(data);
    char cls[32] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    RECT place{};
    GetWindowRect(hwnd, &place);
    MapWindowPoints(nullptr, parts.main, reinterpret_cast<POINT*>(&place), 2);
    if (lstrcmpiA(cls, "Button") == 0 && EqualRect(&place, &next_button)) parts.button = hwnd;
    return TRUE;
}

// The commit charge; Wine leaves PrivateUsage at 0.
SIZE_T committed(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PagefileUsage : 0;
}

// The press and release as the button receives them from the pointer. Input sent with SendInput
// is at times swallowed by a fresh virtual desktop; posted, the click always arrives.
void post_click(HWND button) {
    RECT client{};
    GetClientRect(button, &client);
    LPARAM at = MAKELPARAM(client.right / 2, client.bottom / 2);
    PostMessageA(button, WM_MOUSEMOVE, 0, at);
    PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(button, WM_LBUTTONUP, 0, at);
}

// Returns once the reader's thread has handled every event before this one.
bool reader_idle(HWND main) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, give_up_ms, &ignored) != 0;
}

// One click on the button, timed; false when it does not run its course. A click disables the
// button for the picking and enables it again before the download; from then on the handler lets no
// event run until it has put the article into the box and returned, so the reader answers a message
// sent after that only once the article is there.
bool click(const ReaderParts& parts, double& picked, double& done) {
    poll_until([] { return false; }, 20);
    reader_idle(parts.main);
    double t0 = now_ms();
    post_click(parts.button);
    if (!poll_until([&] { return !IsWindowEnabled(parts.button); })) {
        std::fputs("the click had no effect\n", stderr);
        return false;
    }
    if (!poll_until([&] { return IsWindowEnabled(parts.button) != FALSE; })) {
        std::fputs("the picking did not end\n", stderr);
        return false;
    }
    picked = now_ms() - t0;
    if (!reader_idle(parts.main)) {
        std::fputs("no answer\n", stderr);
        return false;
    }
    done = now_ms() - t0;
    return true;
}

int run_clicks(int n) {
    ReaderParts parts;
    // The window exists hidden while start-up runs; it is shown once start-up is done.
    poll_until([&] {
        parts.main = FindWindowA("MtWindow", reader_caption);
        return parts.main && IsWindowVisible(parts.main);
    });
    if (!parts.main) return 1;
    EnumChildWindows(parts.main, find_button, reinterpret_cast<LPARAM>(&parts));
    if (!parts.button) {
        std::fputs("the reader's next-article button is missing\n", stderr);
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(parts.main, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    // One untimed click first: the first article of a run pays for first uses.
    double picked = 0;
    double done = 0;
    bool warm = click(parts, picked, done);
    int status = warm ? 0 : 1;
    if (warm) std::printf("commit %llu\n", static_cast<unsigned long long>(committed(process)));
    for (int i = 0; i < n && status == 0; ++i) {
        if (!click(parts, picked, done)) status = 1;
        if (status != 0) break;
        std::printf("click %.2f picked %.2f\n", done, picked);
        std::fflush(stdout);
    }
    reader_idle(parts.main);
    if (warm) std::printf("commit %llu\n", static_cast<unsigned long long>(committed(process)));
    CloseHandle(process);
    PostMessageA(parts.main, WM_CLOSE, 0, 0);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    int status = 2;
    if (command == "launch" && argc == 3) status = run_launch(argv[2]);
    if (command == "plain" && argc == 4) status = run_plain(argv[2], argv[3]);
    if (command == "get" && argc == 4) status = run_get(argv[2], std::atoi(argv[3]));
    if (command == "pumps" && argc == 4) status = run_pumps(std::atoi(argv[2]), std::atoi(argv[3]));
    if (command == "clicks" && argc == 3) status = run_clicks(std::atoi(argv[2]));
    if (status == 2) return usage();
    if (status != 0) std::fprintf(stderr, "speed_probe %s failed\n", command.c_str());
    std::fflush(stdout);
    return status;
}
