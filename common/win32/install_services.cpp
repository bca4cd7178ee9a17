// Files, folders, registry, processes and shell links of the installer and the uninstaller.
#include <windows.h>
// The headers below need the types of windows.h.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "common/install_layout.h"
#include "common/win32/system_services.h"
#include "common/win32/win32_toolkit.h"

namespace mt::win32 {
namespace {

using install_rules::last_backslash;
using install_rules::npos;

// The current_user root, and any value the listed cases do not match, yield HKEY_CURRENT_USER.
HKEY root_key(int number) {
    switch (registry_root(number)) {
        case RegistryRoot::classes_root:
            return HKEY_CLASSES_ROOT;
        case RegistryRoot::current_config:
            return HKEY_CURRENT_CONFIG;
        case RegistryRoot::local_machine:
            return HKEY_LOCAL_MACHINE;
        case RegistryRoot::users:
            return HKEY_USERS;
        case RegistryRoot::current_user:
            break;
    }
    return HKEY_CURRENT_USER;
}

// Key path and value name of a registry path.
std::pair<std::string, std::string> split_registry_path(std::string_view path) {
    // The text after the last backslash is the value name: "Software\App\Run" gives key
    // "Software\App" and value "Run". A path with no backslash is a value name under the root
    // itself.
    std::size_t slash = last_backslash(path);
    if (slash == npos) return {std::string(), std::string(path)};
    return {std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

// Recurses depth first and ignores the result of each deletion, so anything that cannot be removed
// is left in place. Names that start with a dot are skipped, which leaves out "." and "..".
void empty_folder(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(install_rules::join(folder, "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    // Listed first, then deleted, so that removals do not disturb the search.
    std::vector<std::pair<std::string, DWORD>> entries;
    do {
        if (found.cFileName[0] == '.') continue;
        entries.emplace_back(found.cFileName, found.dwFileAttributes);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const auto& [name, attributes] : entries) {
        std::string path = install_rules::join(folder, name);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A junction or link is removed itself: what it points at is not this tree's.
            if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) empty_folder(path);
            RemoveDirectoryA(path.c_str());
        } else {
            DeleteFileA(path.c_str());
        }
    }
}

}  // namespace

// Blanks and a device prefix are stripped, the rules refuse some paths, and the full path must lie
// below a root. A full path that is too long for the buffer is refused rather than cut.
bool delete_directory(const GbkText& path) {
    // Looked at and deleted in one spelling, the full one, so that the folder that passed the
    // rules is the folder that is emptied.
    std::string given =
        install_rules::without_device_prefix(install_rules::skip_blanks(path.view()));
    if (install_rules::refused_for_deletion(given)) return false;
    char full[MAX_PATH * 2];
    DWORD got = GetFullPathNameA(given.c_str(), sizeof full, full, nullptr);
    if (got == 0 || got >= sizeof full || !install_rules::below_a_root(full)) return false;
    empty_folder(full);
    return RemoveDirectoryA(full) != 0;
}

bool delete_file(const GbkText& path) { return DeleteFileA(path.c_str()) != 0; }

// The path is first read as a value under its parent key. If that value cannot be deleted, the
// whole path is deleted as a key: "Software\App\Run" removes the value Run, or else the key
// Software\App\Run.
bool delete_registry_item(int root, const GbkText& path) {
    HKEY base = root_key(root);
    auto [key_path, name] = split_registry_path(path.view());
    HKEY key = nullptr;
    if (RegOpenKeyExA(base, key_path.c_str(), 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        LONG deleted = RegDeleteValueA(key, name.c_str());
        RegCloseKey(key);
        if (deleted == ERROR_SUCCESS) return true;
    }
    return RegDeleteKeyA(base, path.c_str()) == ERROR_SUCCESS;
}

// The key is opened for writing, or created if it cannot be opened. It is closed on every path
// after that.
bool write_registry_value(int root, const GbkText& path, const RegistryValue& value) {
    HKEY base = root_key(root);
    auto [key_path, name] = split_registry_path(path.view());
    HKEY key = nullptr;
    if (RegOpenKeyExA(base, key_path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS &&
        RegCreateKeyA(base, key_path.c_str(), &key) != ERROR_SUCCESS) {
        return false;
    }
    // A value of any other alternative leaves ERROR_INVALID_PARAMETER, so the call returns false.
    LONG stored = ERROR_INVALID_PARAMETER;
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        // Only the low 32 bits of the number are stored.
        DWORD dword = static_cast<DWORD>(*number);
        stored = RegSetValueExA(key, name.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&dword), sizeof dword);
    } else if (const auto* text = std::get_if<GbkText>(&value)) {
        // The stored size counts the terminating zero, as REG_SZ expects.
        stored = RegSetValueExA(key, name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text->c_str()),
                                static_cast<DWORD>(text->size() + 1));
    } else if (const auto* block = std::get_if<ByteBlock>(&value)) {
        stored = RegSetValueExA(key, name.c_str(), 0, REG_BINARY,
                                reinterpret_cast<const BYTE*>(block->data()),
                                static_cast<DWORD>(block->size()));
    }
    RegCloseKey(key);
    return stored == ERROR_SUCCESS;
}

bool run_program(const GbkText& command_line, bool wait, int show_mode) {
    // Indexed by the clamped mode minus one: modes 1 to 6 give hide, normal, minimized, maximized,
    // shown without activation and minimize.
    static constexpr WORD show_commands[] = {SW_HIDE,          SW_SHOWNORMAL,     SW_SHOWMINIMIZED,
                                             SW_SHOWMAXIMIZED, SW_SHOWNOACTIVATE, SW_MINIMIZE};
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show_commands[install_rules::clamp_show_mode(show_mode) - 1];
    std::string line = command_line.str();
    // A batch file named alone, as "Del.bat": Wine's command interpreter reads that as its
    // built-in del. Its quoted full path runs the same file on Windows and Wine alike.
    std::string_view bare = line;
    // Only all-lowercase or all-uppercase extensions match: ".Bat" does not.
    bool batch = bare.size() > 4 && (bare.ends_with(".bat") || bare.ends_with(".BAT") ||
                                     bare.ends_with(".cmd") || bare.ends_with(".CMD"));
    // A bare name has no blank, quote, slash, backslash or colon. "Del.bat" becomes the quoted
    // full path against the current folder. If that path does not fit the buffer, the line is kept
    // as given.
    if (batch && bare.find_first_of(" \t\"\\/:") == std::string_view::npos) {
        char full[MAX_PATH * 2];
        DWORD got = GetFullPathNameA(line.c_str(), sizeof full, full, nullptr);
        if (got > 0 && got < sizeof full) line = std::string("\"") + full + "\"";
    }
    PROCESS_INFORMATION process{};
    // The application name is null, so the first token of the command line names the program.
    // Handles are not inherited.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    // Waiting blocks until the program exits. Otherwise the call waits up to one second for the
    // program to be idle for input, and that outcome is ignored. The result is true once the
    // process started, whatever its exit.
    if (wait) {
        WaitForSingleObject(process.hProcess, INFINITE);
    } else {
        WaitForInputIdle(process.hProcess, 1000);
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

GbkText special_folder_path(int number) {
    char buffer[MAX_PATH + 2] = {};
    BOOL ok = FALSE;
    int csidl = -1;
    switch (number) {
        case folder_documents:
            csidl = CSIDL_PERSONAL;
            break;
        case folder_favorites:
            csidl = CSIDL_FAVORITES;
            break;
        case folder_desktop:
            csidl = CSIDL_DESKTOPDIRECTORY;
            break;
        case folder_fonts:
            csidl = CSIDL_FONTS;
            break;
        case folder_start_menu:
            csidl = CSIDL_STARTMENU;
            break;
        case folder_programs:
            csidl = CSIDL_PROGRAMS;
            break;
        case folder_startup:
            csidl = CSIDL_STARTUP;
            break;
        case folder_app_data:
            csidl = CSIDL_APPDATA;
            break;
        case folder_windows:
            // The unsigned subtraction rejects both failure and a path that does not fit: 0 wraps
            // to the largest DWORD, 260 gives 259, which is not below 259, and 10 gives 9, which
            // passes.
            ok = GetWindowsDirectoryA(buffer, MAX_PATH) - 1 < MAX_PATH - 1;
            break;
        case folder_system:
            ok = GetSystemDirectoryA(buffer, MAX_PATH) - 1 < MAX_PATH - 1;
            break;
        case folder_temp:
            ok = GetTempPathA(MAX_PATH, buffer) - 1 < MAX_PATH - 1;
            break;
        default:
            return {};
    }
    // The last argument is FALSE, so a missing folder is not created.
    if (csidl >= 0) ok = SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE);
    // The first-character check guarantees that the path is not empty when its last character is
    // read below.
    if (!ok || buffer[0] == '\0') return {};
    std::string path(buffer);
    if (path.back() != '\\') path += '\\';
    return GbkText(std::move(path));
}

// CoCreateInstance needs COM initialised on the calling thread. The optional fields are set only
// when they are non-empty, and the results of the setters are ignored. IPersistFile::Save takes a
// wide path, so the ANSI path is converted through the active code page first. The length reported
// includes the terminating zero.
bool create_shortcut(const GbkText& link, const GbkText& target, const GbkText& description,
                     const GbkText& arguments, const GbkText& working_folder) {
    IShellLinkA* shell_link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shell_link)))) {
        return false;
    }
    IPersistFile* file = nullptr;
    if (FAILED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        shell_link->Release();
        return false;
    }
    shell_link->SetPath(target.c_str());
    shell_link->SetShowCmd(SW_SHOW);
    if (!description.empty()) shell_link->SetDescription(description.c_str());
    if (!arguments.empty()) shell_link->SetArguments(arguments.c_str());
    if (!working_folder.empty()) shell_link->SetWorkingDirectory(working_folder.c_str());
    std::string path = install_rules::shortcut_file_path(link.view());
    bool saved = false;
    int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (length > 0) {
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
        saved = SUCCEEDED(file->Save(wide.c_str(), TRUE));
    }
    file->Release();
    shell_link->Release();
    return saved;
}

bool create_directory(const GbkText& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

bool copy_file(const GbkText& source, const GbkText& target) {
    return CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
}

// The path may hold wildcards: any match, a folder as well as a file, counts as existing.
bool file_exists(const GbkText& path) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// The handle is set to 0 whether or not one was held, so a repeated call does nothing more.
void close_find(FileSearch& search) {
    if (search.held()) FindClose(reinterpret_cast<HANDLE>(search.handle));
    search.handle = 0;
}

// A non-empty pattern closes any earlier search and starts a new one. An empty pattern continues
// the held search. Entries that fail find_file_matches are skipped. When the entries run out, the
// search is closed and empty text returned, so callers pass the pattern once, then empty text
// until the result is empty.
GbkText find_file(const GbkText& pattern, int mask, bool non_directory, FileSearch& search) {
    WIN32_FIND_DATAA found{};
    if (!pattern.empty()) {
        close_find(search);
        HANDLE handle = FindFirstFileA(pattern.c_str(), &found);
        if (handle == INVALID_HANDLE_VALUE) return {};
        search.handle = reinterpret_cast<std::uintptr_t>(handle);
    } else {
        if (!search.held()) return {};
        if (!FindNextFileA(reinterpret_cast<HANDLE>(search.handle), &found)) {
            close_find(search);
            return {};
        }
    }
    for (;;) {
        if (install_rules::find_file_matches(found.dwFileAttributes, mask, non_directory)) {
            return GbkText(found.cFileName);
        }
        if (!FindNextFileA(reinterpret_cast<HANDLE>(search.handle), &found)) {
            close_find(search);
            return {};
        }
    }
}

namespace {

struct SavedWindows {
    DWORD process = 0;
    std::vector<std::pair<HWND, bool>> windows;  // top-level windows and whether enabled
};

// Keeps every top-level window of this process, with its enabled state, and returns TRUE so that
// the enumeration goes on.
BOOL CALLBACK note_window(HWND window, LPARAM context) {
    auto& saved = *reinterpret_cast<SavedWindows*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == saved.process) saved.windows.emplace_back(window, IsWindowEnabled(window) != 0);
    return TRUE;
}

}  // namespace

// Every top-level window of this process is disabled for the dialog, so none of them takes input
// while it is open. Afterwards each one gets back its own earlier state, not simply re-enabled,
// and the foreground and active windows are restored.
GbkText browse_for_folder(const GbkText& title, bool include_files) {
    HWND owner = GetActiveWindow();
    HWND foreground = GetForegroundWindow();
    SavedWindows saved{GetCurrentProcessId(), {}};
    EnumWindows(note_window, reinterpret_cast<LPARAM>(&saved));
    for (auto& [window, enabled] : saved.windows) EnableWindow(window, FALSE);

    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_EDITBOX | (include_files ? BIF_BROWSEINCLUDEFILES : 0);
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    GbkText folder;
    // A cancelled dialog returns a null item. An item with no file-system path leaves the text
    // empty too.
    if (item) {
        char path[MAX_PATH] = {};
        if (SHGetPathFromIDListA(item, path)) folder = GbkText(path);
        CoTaskMemFree(item);
    }

    for (auto& [window, enabled] : saved.windows) EnableWindow(window, enabled);
    if (foreground) SetForegroundWindow(foreground);
    if (owner) SetActiveWindow(owner);
    return folder;
}

}  // namespace mt::win32
