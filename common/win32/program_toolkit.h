// The toolkit of one program: the Win32 toolkit with the system services and picture formats that
// the program uses, and no others, so that its file holds no code it never runs (the uninstaller
// no WinINet, a program without PNG pictures no libpng). A program's WinMain is
//     constexpr mt::win32::ProgramNeeds needs{.network = true, .jpeg_pictures = true};
//     mt::win32::ProgramToolkit<needs> toolkit;
//     App app{toolkit};
//     return toolkit.run(main_window, &app);
// An operation of a service the program does not name fails as a failed one does: an empty or
// zero result.
#pragma once

#include "common/win32/system_services.h"
#include "common/win32/win32_toolkit.h"
#include "common/win32/window_state.h"
#include "settings.h"

namespace mt::win32 {

struct ProgramNeeds {
    bool network = false;  // http_get_bytes, is_network_up
    bool install = false;  // files, folders, registry, shortcuts, programs and the folder browser
    bool png_pictures = false;
    bool jpeg_pictures = false;
};

template <ProgramNeeds needs>
class ProgramToolkit final : public Win32Toolkit {
public:
    ProgramToolkit() : Win32Toolkit(png_decoder(), jpeg_decoder()) {}

    ByteBlock http_get_bytes(const GbkText& address) override {
        if constexpr (needs.network) return win32::http_get_bytes(address);
        return {};
    }
    bool is_network_up() override {
        if constexpr (needs.network) return win32::is_network_up(mt::settings::probe_url);
        return false;
    }

    bool delete_directory(const GbkText& path) override {
        if constexpr (needs.install) return win32::delete_directory(path);
        return false;
    }
    bool delete_file(const GbkText& path) override {
        if constexpr (needs.install) return win32::delete_file(path);
        return false;
    }
    bool delete_registry_item(int root, const GbkText& path) override {
        if constexpr (needs.install) return win32::delete_registry_item(root, path);
        return false;
    }
    bool write_registry_value(int root, const GbkText& path, const RegistryValue& value) override {
        if constexpr (needs.install) return win32::write_registry_value(root, path, value);
        return false;
    }
    bool run_program(const GbkText& command_line, bool wait, int show_mode = 2) override {
        if constexpr (needs.install) return win32::run_program(command_line, wait, show_mode);
        return false;
    }
    GbkText special_folder_path(int number) override {
        if constexpr (needs.install) return win32::special_folder_path(number);
        return {};
    }
    bool create_shortcut(const GbkText& link, const GbkText& target,
                         const GbkText& description = {}, const GbkText& arguments = {},
                         const GbkText& working_folder = {}) override {
        if constexpr (needs.install) {
            return win32::create_shortcut(link, target, description, arguments, working_folder);
        }
        return false;
    }
    bool create_directory(const GbkText& path) override {
        if constexpr (needs.install) return win32::create_directory(path);
        return false;
    }
    bool copy_file(const GbkText& source, const GbkText& target) override {
        if constexpr (needs.install) return win32::copy_file(source, target);
        return false;
    }
    bool file_exists(const GbkText& path) override {
        if constexpr (needs.install) return win32::file_exists(path);
        return false;
    }
    GbkText find_file(const GbkText& pattern, int mask, bool non_directory,
                      FileSearch& search) override {
        if constexpr (needs.install) return win32::find_file(pattern, mask, non_directory, search);
        return {};
    }
    void close_find(FileSearch& search) override {
        if constexpr (needs.install) win32::close_find(search);
    }
    GbkText browse_for_folder(const GbkText& title, bool include_files = false) override {
        if constexpr (needs.install) return win32::browse_for_folder(title, include_files);
        return {};
    }

private:
    static constexpr PictureDecoder png_decoder() {
        if constexpr (needs.png_pictures) return &decode_png;
        return nullptr;
    }
    static constexpr PictureDecoder jpeg_decoder() {
        if constexpr (needs.jpeg_pictures) return &decode_jpeg;
        return nullptr;
    }
};

}  // namespace mt::win32
