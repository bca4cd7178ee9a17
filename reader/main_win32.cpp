#include <windows.h>

#include "common/win32/win32_toolkit.h"
#include "reader/main_window.h"
#include "reader/reader_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mt::win32::Win32Toolkit toolkit;
    mt::reader::ReaderApp app{toolkit};
    return toolkit.run(mt::reader::reader_main_window(), &app);
}
