#include <windows.h>

#include "common/win32/win32_toolkit.h"
#include "setup/setup_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mt::win32::Win32Toolkit toolkit;
    mt::setup::SetupApp app{toolkit};
    return toolkit.run(mt::setup::welcome_page(), &app);
}
