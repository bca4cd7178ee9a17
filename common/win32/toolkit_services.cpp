// The toolkit's system services that every program uses, carried out by system_services.
#include "common/win32/system_services.h"
#include "common/win32/win32_toolkit.h"

namespace mt::win32 {

void Win32Toolkit::open_url(const GbkText& address) { win32::open_url(address); }

bool Win32Toolkit::write_file(const GbkText& path, std::initializer_list<std::string_view> blocks) {
    return win32::write_file(path, blocks);
}

GbkText Win32Toolkit::own_executable_name() { return win32::own_executable_name(); }

std::vector<ProcessEntry> Win32Toolkit::list_processes() { return win32::list_processes(); }

}  // namespace mt::win32
