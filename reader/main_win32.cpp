#include <windows.h>

#include "common/win32/program_toolkit.h"
#include "reader/main_window.h"
#include "reader/reader_app.h"

// The reader: its server files over the network, PNG and JPEG pictures.
constexpr mt::win32::ProgramNeeds needs{
    .network = true, .png_pictures = true, .jpeg_pictures = true};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mt::win32::ProgramToolkit<needs> toolkit;
    mt::reader::ReaderApp app{toolkit};
    return toolkit.run(mt::reader::reader_main_window(), &app);
}
