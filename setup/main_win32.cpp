#include <windows.h>

#include "common/win32/program_toolkit.h"
#include "setup/setup_app.h"

// The installer: writes files, folders, shortcuts and the registry entry; PNG and JPEG pictures.
constexpr mt::win32::ProgramNeeds needs{
    .install = true, .png_pictures = true, .jpeg_pictures = true};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mt::win32::ProgramToolkit<needs> toolkit;
    mt::setup::SetupApp app{toolkit};
    return toolkit.run(app.pages.welcome, &app);
}
