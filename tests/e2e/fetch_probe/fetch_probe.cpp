// Bench self-test: fetches one GBK text from the content server with WinINet and shows it in an
// edit control and in a message box. Exit code: 0 fetched, 2 the request failed (the box then
// shows the WinINet error). An optional argument replaces the address.
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <string>

namespace {

constexpr char kDefaultUrl[] = "http://127.0.0.1:18936/bench/sample.txt";
constexpr DWORD kReceiveTimeoutMs = 5000;
constexpr int kBodyEditId = 101;
constexpr UINT WMAPP_SHOW_RESULT = WM_APP + 1;

struct FetchResult {
    bool ok = false;
    DWORD error = 0;
    std::string body;
};

FetchResult fetch(const char* url) {
    FetchResult r;
    URL_COMPONENTSA parts = {};
    char host[256] = {}, path[2048] = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    if (!InternetCrackUrlA(url, 0, 0, &parts)) {
        r.error = GetLastError();
        return r;
    }
    HINTERNET net = InternetOpenA("fetch_probe", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET conn = net ? InternetConnectA(net, host, parts.nPort, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0)
                         : nullptr;
    HINTERNET req = conn ? HttpOpenRequestA(conn, "GET", path, nullptr, nullptr, nullptr,
                                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)
                         : nullptr;
    if (req) {
        // On the request handle: Wine ignores the timeout when it is set on the session.
        DWORD timeout = kReceiveTimeoutMs;
        InternetSetOptionA(req, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
        if (HttpSendRequestA(req, nullptr, 0, nullptr, 0)) {
            char buf[4096];
            DWORD n = 0;
            while (InternetReadFile(req, buf, sizeof buf, &n) && n) r.body.append(buf, n);
            r.ok = true;
        }
    }
    if (!r.ok) r.error = GetLastError();
    if (req) InternetCloseHandle(req);
    if (conn) InternetCloseHandle(conn);
    if (net) InternetCloseHandle(net);
    return r;
}

struct ProbeWindow {
    HWND edit = nullptr;
    FetchResult result;
};

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ProbeWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_NCCREATE:
            SetWindowLongPtrA(
                hwnd, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
            break;
        case WMAPP_SHOW_RESULT: {
            std::string text = self->result.ok ? self->result.body : "";
            if (!self->result.ok) {
                char buf[64];
                snprintf(buf, sizeof buf, "取文失败：%lu", self->result.error);
                text = buf;
            }
            SetWindowTextA(self->edit, text.c_str());
            MessageBoxA(hwnd, text.c_str(), "取文结果", MB_OK | MB_ICONINFORMATION);
            DestroyWindow(hwnd);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(self->result.ok ? 0 : 2);
            return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdline, int show) {
    ProbeWindow self;
    self.result = fetch(cmdline && *cmdline ? cmdline : kDefaultUrl);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "MtFetchProbe";
    RegisterClassA(&wc);
    HWND hwnd =
        CreateWindowExA(0, wc.lpszClassName, "取文测试", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                        40, 40, 480, 200, nullptr, nullptr, instance, &self);
    self.edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 10, 10, 450,
                                140, hwnd, reinterpret_cast<HMENU>(kBodyEditId), instance, nullptr);
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    SendMessageA(self.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    PostMessageA(hwnd, WMAPP_SHOW_RESULT, 0, 0);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DeleteObject(font);
    return static_cast<int>(msg.wParam);
}
