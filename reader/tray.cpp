/*
 * Handles the tray icon and the items of its menu. A tray event of kind 3 pops up the tray menu,
 * and kind 1 makes the main window visible again after the minimize button has hidden it. Most
 * menu items open a page on the site, or a configured link, in the browser. One item shows a
 * message box, and exit destroys the main window just as the close button does.
 */
#include "reader/handlers.h"
#include "settings.h"

namespace mt::reader {

void on_tray_event(ReaderApp& app, const Event& e) {
    if (e.tray_kind == 3) app.toolkit.popup_tray_menu(main_window_id, names::tray_menu);
    // A double click shows the window through the release that comes with it.
    if (e.tray_kind == 1) app.toolkit.write_number(main_window_id, "", Property::visible, 1);
}

void on_menu_site_home(ReaderApp& app, const Event&) { app.toolkit.open_url(settings::maker_site); }

void on_menu_submission_help(ReaderApp& app, const Event&) {
    app.toolkit.open_url(GbkText(settings::maker_site) + "/thread-5032-1-1.html");
}

void on_menu_microblog(ReaderApp& app, const Event&) {
    app.toolkit.open_url(settings::microblog_url);
}

void on_menu_qq_space(ReaderApp& app, const Event&) {
    app.toolkit.open_url(settings::qq_space_url);
}

void on_menu_qq_group(ReaderApp& app, const Event&) {
    app.toolkit.open_url(settings::qq_group_url);
}

void on_menu_about_product(ReaderApp& app, const Event&) {
    app.toolkit.show_message(
        "墨桐轩美文是墨桐轩推出的一款电脑美文文章阅读软件，也是国内文学类网站首个推出电脑软件看美文"
        "文章阅读的网站。\r\n做为行业内的新秀，墨桐轩更注重用户体验和创新，\r\n墨桐轩希望以更好的方"
        "式"
        "让用户轻松的欣赏美文。",
        buttons_ok, "关于墨桐轩美文");
}

void on_menu_about_maker(ReaderApp& app, const Event&) {
    app.toolkit.open_url(GbkText(settings::maker_site) + "/thread-773-1-1.html");
}

void on_menu_exit(ReaderApp& app, const Event&) { app.toolkit.destroy_window(main_window_id); }

}  // namespace mt::reader
