// Links, files, the program's own name and the process list.
#include <windows.h>
// The headers below need the types of windows.h.
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>

#include "common/win32/system_services.h"

namespace mt::win32 {
namespace {

// The part after the last '\'. A byte of 0x80 or above opens a double-byte character, whose
// trail byte may be 0x5C without being a separator.
std::string_view after_last_backslash(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size();) {
        auto byte = static_cast<unsigned char>(path[i]);
        if (byte >= 0x80) {
            i += 2;
        } else {
            if (byte == '\\') start = i + 1;
            ++i;
        }
    }
    return path.substr(start);
}

// WriteFile takes a DWORD count and may write less than asked.
bool write_all(HANDLE file, std::string_view block) {
    constexpr std::size_t piece = 1 << 20;
    while (!block.empty()) {
        DWORD want = static_cast<DWORD>(block.size() < piece ? block.size() : piece);
        DWORD written = 0;
        if (!WriteFile(file, block.data(), want, &written, nullptr) || written == 0) return false;
        block.remove_prefix(written);
    }
    return true;
}

}  // namespace

void open_url(const GbkText& address) {
    ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Whole or not at all: the blocks go into a file beside the target, which then takes the
// target's place. On any failure that file is removed and the target stays as it was.
bool write_file(const GbkText& path, std::initializer_list<std::string_view> blocks) {
    if (path.empty()) return false;
    const std::string part = path.str() + ".tmp";
    HANDLE file = CreateFileA(part.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    for (std::string_view block : blocks) {
        if (!block.empty() && !write_all(file, block)) {
            ok = false;
            break;
        }
    }
    if (!CloseHandle(file)) ok = false;
    if (ok && MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileA(part.c_str());
    return false;
}

GbkText own_executable_name() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD got = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got == 0) return {};
        // A full buffer means the name was cut; older systems report that without an error.
        if (got < path.size()) {
            path.resize(got);
            break;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
    return GbkText(after_last_backslash(path));
}

std::vector<ProcessEntry> list_processes() {
    std::vector<ProcessEntry> list;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return list;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        ProcessEntry& item = list.emplace_back();
        item.process_id = entry.th32ProcessID;
        item.exe_name = GbkText(after_last_backslash(entry.szExeFile));
        item.module_id = entry.th32ModuleID;
        item.parent_process_id = entry.th32ParentProcessID;
        item.base_priority = entry.pcPriClassBase;
        item.thread_count = entry.cntThreads;
        entry.dwSize = sizeof entry;
    }
    CloseHandle(snapshot);
    return list;
}

}  // namespace mt::win32
