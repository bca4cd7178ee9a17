// Runs the Win32 system services one at a time for the Wine bench.
//   net_probe get <url> <outfile>     body bytes to outfile; prints "<length> <elapsed ms>"
//   net_probe up [<probe url>]        prints 1 or 0, then the elapsed ms
//   net_probe open <url>
//   net_probe write <path> <hex>...   one block per argument ("-" is an empty block); prints 1/0
//   net_probe exe                     own file name
//   net_probe procs                   one line per process: id, parent, threads, name
//   net_probe browse <url> [<ms>]     hidden window with a browser box, navigates, pumps messages
//   net_probe pause <ms>              only runs for that long (a second process of a name)
//   net_probe deldir <hex> [<hex>]    delete_directory of a path (GBK), from a current directory
//                                     when given; prints 1/0
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/win32/system_services.h"
#include "settings.h"

namespace {

using namespace mt;

int usage() {
    std::fputs("usage: net_probe get|up|open|write|exe|procs|browse|pause|deldir ...\n", stderr);
    return 2;
}

bool from_hex(const char* hex, std::string& out) {
    if (std::strcmp(hex, "-") == 0) return true;
    std::size_t n = std::strlen(hex);
    if (n % 2 != 0) return false;
    for (std::size_t i = 0; i < n; i += 2) {
        unsigned value = 0;
        if (std::sscanf(hex + i, "%2x", &value) != 1) return false;
        out.push_back(static_cast<char>(value));
    }
    return true;
}

int run_get(const char* url, const char* outfile) {
    DWORD start = GetTickCount();
    ByteBlock body = win32::http_get_bytes(url);
    DWORD elapsed = GetTickCount() - start;
    FILE* out = std::fopen(outfile, "wb");
    if (!out) return 1;
    if (!body.empty()) std::fwrite(body.data(), 1, body.size(), out);
    std::fclose(out);
    std::printf("%zu %lu\n", body.size(), static_cast<unsigned long>(elapsed));
    return 0;
}

int run_up(const char* probe) {
    DWORD start = GetTickCount();
    bool up = win32::is_network_up(probe);
    std::printf("%d %lu\n", up ? 1 : 0, static_cast<unsigned long>(GetTickCount() - start));
    return 0;
}

int run_write(const char* path, int count, char** hex) {
    std::vector<std::string> blocks(3);
    if (count > 3) return usage();
    for (int i = 0; i < count; ++i) {
        if (!from_hex(hex[i], blocks[i])) return usage();
    }
    bool ok = win32::write_file(path, {blocks[0], blocks[1], blocks[2]});
    std::printf("%d\n", ok ? 1 : 0);
    return 0;
}

int run_deldir(const char* path_hex, const char* folder_hex) {
    std::string path, folder;
    if (!from_hex(path_hex, path) || (folder_hex && !from_hex(folder_hex, folder))) return usage();
    if (folder_hex && !SetCurrentDirectoryA(folder.c_str())) {
        std::fprintf(stderr, "cannot make %s the current directory: %lu\n", folder.c_str(),
                     GetLastError());
        return 1;
    }
    std::printf("%d\n", win32::delete_directory(GbkText(std::move(path))) ? 1 : 0);
    return 0;
}

int run_procs() {
    for (const ProcessEntry& p : win32::list_processes()) {
        std::printf("%lu %lu %lu %s\n", static_cast<unsigned long>(p.process_id),
                    static_cast<unsigned long>(p.parent_process_id),
                    static_cast<unsigned long>(p.thread_count), p.exe_name.c_str());
    }
    return 0;
}

int run_browse(const char* url, DWORD pump_ms) {
    if (FAILED(OleInitialize(nullptr))) return 1;
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = "net_probe_host";
    RegisterClassA(&window_class);
    // Never shown: the box loads its page unseen, as the reader's statistics box does.
    HWND window =
        CreateWindowExA(0, window_class.lpszClassName, "net_probe", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                        300, nullptr, nullptr, window_class.hInstance, nullptr);
    if (!window) return 1;
    RECT place{1232, 600, 1232 + 72, 600 + 40};
    win32::BrowserHost* browser = win32::create_browser(window, place);
    std::printf("browser %s\n", browser ? "created" : "absent");
    std::fflush(stdout);
    win32::navigate(browser, url);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < pump_ms) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    win32::destroy_browser(browser);
    DestroyWindow(window);
    OleUninitialize();
    std::puts("done");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    if (command == "get" && argc == 4) return run_get(argv[2], argv[3]);
    if (command == "up") return run_up(argc >= 3 ? argv[2] : mt::settings::probe_url);
    if (command == "open" && argc == 3) {
        win32::open_url(argv[2]);
        return 0;
    }
    if (command == "write" && argc >= 3) return run_write(argv[2], argc - 3, argv + 3);
    if (command == "exe") {
        std::printf("%s\n", win32::own_executable_name().c_str());
        return 0;
    }
    if (command == "procs") return run_procs();
    if (command == "pause" && argc == 3) {
        Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
        return 0;
    }
    if (command == "deldir" && (argc == 3 || argc == 4)) {
        return run_deldir(argv[2], argc == 4 ? argv[3] : nullptr);
    }
    if (command == "browse" && argc >= 3) {
        DWORD pump_ms = argc >= 4 ? static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)) : 3000;
        return run_browse(argv[2], pump_ms);
    }
    return usage();
}
