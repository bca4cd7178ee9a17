// System services of the Win32 toolkit: HTTP, the network test, links, files, processes, and the
// hidden web browser of browser boxes. Free functions, so that small test programs can use them
// without windows.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "common/toolkit.h"

namespace mt::win32 {

// Every request gives up after this long while connecting, sending or receiving.
inline constexpr DWORD request_timeout_ms = 15000;

ByteBlock http_get_bytes(const GbkText& address);
bool is_network_up(const char* probe_url);
void open_url(const GbkText& address);
bool write_file(const GbkText& path, std::initializer_list<std::string_view> blocks);
GbkText own_executable_name();
std::vector<ProcessEntry> list_processes();

// Files, folders, registry, processes and shell links of the installer and uninstaller.
bool delete_directory(const GbkText& path);
bool delete_file(const GbkText& path);
bool delete_registry_item(int root, const GbkText& path);
bool write_registry_value(int root, const GbkText& path, const RegistryValue& value);
bool run_program(const GbkText& command_line, bool wait, int show_mode);
GbkText special_folder_path(int number);
bool create_shortcut(const GbkText& link, const GbkText& target, const GbkText& description,
                     const GbkText& arguments, const GbkText& working_folder);
bool create_directory(const GbkText& path);
bool copy_file(const GbkText& source, const GbkText& target);
bool file_exists(const GbkText& path);
GbkText find_file(const GbkText& pattern, int mask, bool non_directory, FileSearch& search);
void close_find(FileSearch& search);
GbkText browse_for_folder(const GbkText& title, bool include_files);

// The system's WebBrowser control in a minimal OLE container, a child of `parent`. Creation
// fails quietly (nullptr) where the control is missing; the box then simply shows nothing.
class BrowserHost;
BrowserHost* create_browser(HWND parent, const RECT& place);
void navigate(BrowserHost* browser, const GbkText& address);
void destroy_browser(BrowserHost* browser);

}  // namespace mt::win32
