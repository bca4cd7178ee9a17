#include <windows.h>

#include "common/win32/win32_toolkit.h"
#include "unsetup/unsetup_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mt::win32::Win32Toolkit toolkit;
    mt::unsetup::UnsetupApp app{toolkit};
    return toolkit.run(mt::unsetup::removal_window(), &app);
}
