/*
 * Does the installation the moment the install page is created. It starts the progress timer,
 * writes the two programs carried as resources into the chosen folder, then writes the product's
 * registry values. Setup ends at the first write that fails. After this handler, each timer tick
 * widens the bar until it nearly fills its frame.
 */
#include <utility>

#include "common/install_layout.h"
#include "setup/setup_app.h"

namespace mt::setup {

void end_failed_installation(Toolkit& tk, const GbkText& message) {
    tk.show_message(message, buttons_ok, "提示");
    tk.end_program(failed_installation_exit_code);
}

void on_install_page_created(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    using namespace install_names;
    // Places the bar 5 pixels inside the frame: a frame at left 20 puts the bar at 25.
    tk.write_number(install_page_id, bar, Property::left,
                    tk.read_number(install_page_id, bar_frame, Property::left) + 5);
    // Its ticks come only after this handler: the bar stands still during the writes.
    tk.write_number(install_page_id, progress_timer, interval, 1);
    const std::pair<const char*, const char*> programs[] = {
        {InstallLayout::reader_file_name, reader_payload},
        {InstallLayout::unsetup_file_name, unsetup_payload},
    };
    // Each file name is appended straight to chosen_folder, which relies on that text ending in a
    // backslash, as both the plan's folder and the browse result do.
    for (const auto& [file_name, payload] : programs) {
        GbkText path = app.plan.chosen_folder + file_name;
        if (!tk.write_file(path, {tk.program_resource(payload)})) {
            end_failed_installation(tk, "无法写入文件：" + path);
            return;
        }
    }
    // Values are written in the plan's order; a failure stops the loop, and nothing here removes
    // the values already written.
    for (const ProductRegistryValue& value : app.plan.registry_values) {
        GbkText path = GbkText(ProductRegistryEntry::key) + "\\" + value.name;
        if (!tk.write_registry_value(ProductRegistryEntry::root, path, value.value)) {
            end_failed_installation(
                tk, GbkText("无法写入注册表：") + ProductRegistryEntry::root_name + "\\" + path);
            return;
        }
    }
}

void on_progress_tick(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    using namespace install_names;
    // With the frame 440 wide, the bound is 430. A bar starting 5 wide grows by 5 per tick and
    // stops after 85 ticks, with its right edge at 455, 5 pixels inside the frame's edge at 460.
    std::int64_t bound = tk.read_number(install_page_id, bar_frame, Property::width) - 10;
    std::int64_t width = tk.read_number(install_page_id, bar, Property::width);
    if (width >= bound) {
        // Interval 0 stops the timer, the same value the page defines it with.
        tk.write_number(install_page_id, progress_timer, interval, 0);
    } else {
        tk.write_number(install_page_id, bar, Property::width, width + 5);
    }
}

}  // namespace mt::setup
