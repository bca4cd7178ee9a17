// The toolkit's system services, carried out by system_services.
#include "common/win32/system_services.h"
#include "common/win32/win32_toolkit.h"
#include "settings.h"

namespace mt::win32 {

ByteBlock Win32Toolkit::http_get_bytes(const GbkText& address) {
    return win32::http_get_bytes(address);
}

bool Win32Toolkit::is_network_up() { return win32::is_network_up(mt::settings::probe_url); }

void Win32Toolkit::open_url(const GbkText& address) { win32::open_url(address); }

bool Win32Toolkit::write_file(const GbkText& path, std::initializer_list<std::string_view> blocks) {
    return win32::write_file(path, blocks);
}

GbkText Win32Toolkit::own_executable_name() { return win32::own_executable_name(); }

std::vector<ProcessEntry> Win32Toolkit::list_processes() { return win32::list_processes(); }

}  // namespace mt::win32
