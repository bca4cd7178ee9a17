#include <windows.h>

#include "common/win32/program_toolkit.h"
#include "unsetup/unsetup_app.h"

// The uninstaller: removes files, folders and the registry entry; JPEG pictures only.
constexpr mt::win32::ProgramNeeds needs{.install = true, .jpeg_pictures = true};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mt::win32::ProgramToolkit<needs> toolkit;
    mt::unsetup::UnsetupApp app{toolkit};
    return toolkit.run(mt::unsetup::removal_window(), &app);
}
