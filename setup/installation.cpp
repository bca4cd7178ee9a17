#include "common/install_layout.h"
#include "setup/setup_app.h"

namespace mt::setup {

void on_install_page_created(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    tk.write_number(install_page_id, "标签1", Property::left,
                    tk.read_number(install_page_id, "分组框1", Property::left) + 5);
    // Its ticks come only after this handler: the bar stands still during the writes.
    tk.write_number(install_page_id, "时钟1", interval, 1);
    tk.write_file(app.chosen_folder + InstallLayout::reader_file_name,
                  {tk.program_resource(reader_payload)});
    tk.write_file(app.chosen_folder + InstallLayout::unsetup_file_name,
                  {tk.program_resource(unsetup_payload)});
    for (const ProductRegistryValue& value : ProductRegistryEntry::values) {
        tk.write_registry_value(ProductRegistryEntry::root, value.path, GbkText(value.value));
    }
}

void on_progress_tick(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    std::int64_t bound = tk.read_number(install_page_id, "分组框1", Property::width) - 10;
    std::int64_t width = tk.read_number(install_page_id, "标签1", Property::width);
    if (width >= bound) {
        tk.write_number(install_page_id, "时钟1", interval, 0);
    } else {
        tk.write_number(install_page_id, "标签1", Property::width, width + 5);
    }
}

}  // namespace mt::setup
