// The names that setup writes and unsetup removes, and the path rules that the toolkits' file,
// registry and shortcut operations share on every target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace mt {

struct InstallLayout {
    static constexpr const char* install_folder = "C:\\Program Files\\dravu\\";
    static constexpr const char* reader_file_name = "墨桐轩美文.exe";
    static constexpr const char* unsetup_file_name = "unsetup.exe";
    static constexpr const char* start_menu_folder =
        "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\dravu\\";
    static constexpr const char* desktop_shortcut_name = "墨桐轩美文.lnk";
};

// Registry root numbers of the toolkit's registry operations.
inline constexpr int hkey_classes_root = 1;
inline constexpr int hkey_current_config = 2;
inline constexpr int hkey_local_machine = 4;
inline constexpr int hkey_users = 5;
inline constexpr int hkey_current_user = 3;  // any number but the four above

enum class RegistryRoot { classes_root, current_config, local_machine, users, current_user };

constexpr RegistryRoot registry_root(int number) {
    switch (number) {
        case hkey_classes_root:
            return RegistryRoot::classes_root;
        case hkey_current_config:
            return RegistryRoot::current_config;
        case hkey_local_machine:
            return RegistryRoot::local_machine;
        case hkey_users:
            return RegistryRoot::users;
        default:
            return RegistryRoot::current_user;
    }
}

// The product's entry in Windows' list of installed programs; setup writes its values.
struct ProductRegistryEntry {
    static constexpr int root = hkey_local_machine;
    static constexpr const char* root_name = "HKEY_LOCAL_MACHINE";
    static constexpr const char* key =
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fern";
};

// special_folder_path numbers
inline constexpr int folder_documents = 1;
inline constexpr int folder_favorites = 2;
inline constexpr int folder_desktop = 3;
inline constexpr int folder_fonts = 4;
inline constexpr int folder_start_menu = 5;
inline constexpr int folder_programs = 6;
inline constexpr int folder_startup = 7;
inline constexpr int folder_app_data = 8;
inline constexpr int folder_windows = 9;
inline constexpr int folder_system = 10;
inline constexpr int folder_temp = 11;

// File attributes that find_file looks at.
inline constexpr std::uint32_t attribute_read_only = 1;
inline constexpr std::uint32_t attribute_hidden = 2;
inline constexpr std::uint32_t attribute_system = 4;
inline constexpr std::uint32_t attribute_directory = 16;
inline constexpr std::uint32_t attribute_archive = 32;
inline constexpr std::uint32_t attribute_reparse_point = 0x400;

namespace install_rules {

inline constexpr std::size_t npos = std::string_view::npos;

// Position of the last '\' that is not the trail byte of a double-byte character; npos if none.
constexpr std::size_t last_backslash(std::string_view path) {
    std::size_t found = npos;
    for (std::size_t i = 0; i < path.size();) {
        auto byte = static_cast<unsigned char>(path[i]);
        if (byte >= 0x80) {
            i += 2;
            continue;
        }
        if (byte == '\\') found = i;
        ++i;
    }
    return found;
}

// delete_directory refuses these: an empty path or a drive root ("C:" or "C:\"), after leading
// blanks.
constexpr std::string_view skip_blanks(std::string_view path) {
    while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.remove_prefix(1);
    return path;
}
constexpr bool is_separator(char c) { return c == '\\' || c == '/'; }
constexpr bool is_drive_letter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr bool refused_for_deletion(std::string_view path) {
    path = skip_blanks(path);
    if (path.empty()) return true;
    bool drive = is_drive_letter(path[0]) && path.size() >= 2 && path[1] == ':';
    return drive && (path.size() == 2 || (path.size() == 3 && path[2] == '\\'));
}

// And they refuse a root in every other spelling. The path is first taken out of the device and
// long-path forms: "\\?\X:\a" and "\\.\X:\a" give "X:\a", "\\?\UNC\s\h\a" gives "\\s\h\a".
// Whatever else follows such a prefix (a volume, a device) gives "", which is refused.
inline std::string without_device_prefix(std::string_view path) {
    if (path.size() < 4 || !is_separator(path[0]) || !is_separator(path[1]) ||
        (path[2] != '?' && path[2] != '.') || !is_separator(path[3])) {
        return std::string(path);
    }
    std::string_view rest = path.substr(4);
    if (rest.size() >= 4 && (rest[0] | 0x20) == 'u' && (rest[1] | 0x20) == 'n' &&
        (rest[2] | 0x20) == 'c' && is_separator(rest[3])) {
        return "\\\\" + std::string(rest.substr(4));
    }
    if (rest.size() >= 2 && is_drive_letter(rest[0]) && rest[1] == ':') return std::string(rest);
    return {};
}

// Then made full (GetFullPathName), the path must name something below a drive root ("X:\a") or
// below a UNC share ("\\server\share\a"). Parts of blanks and dots alone name nothing (Windows
// drops them), and a wildcard is no folder's name.
constexpr bool below_a_root(std::string_view full) {
    // Where the part that begins at `at` ends (at a separator or the end), and whether it names
    // something; double-byte characters are stepped over whole.
    auto part_at = [full](std::size_t at) {
        bool names = false;
        while (at < full.size() && !is_separator(full[at])) {
            names = names || (full[at] != ' ' && full[at] != '.');
            at += static_cast<unsigned char>(full[at]) >= 0x80 ? 2 : 1;
        }
        return std::pair{at < full.size() ? at : full.size(), names};
    };
    if (full.find_first_of("?*") != std::string_view::npos) return false;
    std::size_t at = 0;
    if (full.size() >= 3 && is_drive_letter(full[0]) && full[1] == ':' && is_separator(full[2])) {
        at = 3;
    } else if (full.size() >= 2 && is_separator(full[0]) && is_separator(full[1])) {
        auto [server_end, server] = part_at(2);
        auto [share_end, share] = part_at(server_end + 1);
        if (!server || !share || share_end >= full.size()) return false;
        at = share_end + 1;
    } else {
        return false;
    }
    while (at < full.size()) {
        auto [end, names] = part_at(at);
        if (names) return true;
        at = end + 1;
    }
    return false;
}

// The folder path joined with one '\' to an entry name.
inline std::string join(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || last_backslash(path) != path.size() - 1) path += '\\';
    path += name;
    return path;
}

// create_shortcut's link file: link + ".lnk" unless its file name already holds a '.'.
inline std::string shortcut_file_path(std::string_view link) {
    std::size_t slash = last_backslash(link);
    std::string_view name = slash == npos ? link : link.substr(slash + 1);
    for (std::size_t i = 0; i < name.size();) {
        auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 0x80) {
            i += 2;
            continue;
        }
        if (byte == '.') return std::string(link);
        ++i;
    }
    return std::string(link) + ".lnk";
}

// find_file's test of one entry.
constexpr bool find_file_matches(std::uint32_t attributes, int mask, bool non_directory) {
    if (non_directory) return (attributes & attribute_directory) == 0;
    constexpr std::uint32_t looked_at = attribute_read_only | attribute_hidden | attribute_system |
                                        attribute_directory | attribute_archive;
    std::uint32_t seen = attributes & looked_at;
    if (mask == 0) return seen == 0;
    return (seen & static_cast<std::uint32_t>(mask)) != 0;
}

// run_program's show mode: 1 to 6 (SW_HIDE ... SW_MINIMIZE).
constexpr int clamp_show_mode(int mode) { return mode > 6 ? 6 : mode < 1 ? 1 : mode; }

}  // namespace install_rules
}  // namespace mt
