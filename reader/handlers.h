// The reader's event handlers, bound by the window definitions of main_window.cpp.
#pragma once

#include "common/window_definition.h"
#include "reader/reader_app.h"

namespace mt::reader {

// Start-up.
void on_main_window_created(ReaderApp& app, const Event& e);

// Articles and tabs.
// One picking run for tab t: three draws into the pick fields. False when the main window was
// destroyed while the run let events run; the run then stopped at once.
bool pick_random_article_number(ReaderApp& app, int tab);
void on_next_article_clicked(ReaderApp& app, const Event& e);
void on_tab_changed(ReaderApp& app, const Event& e);

// Tray icon and its menu.
void on_tray_event(ReaderApp& app, const Event& e);
void on_menu_site_home(ReaderApp& app, const Event& e);
void on_menu_submission_help(ReaderApp& app, const Event& e);
void on_menu_microblog(ReaderApp& app, const Event& e);
void on_menu_qq_space(ReaderApp& app, const Event& e);
void on_menu_qq_group(ReaderApp& app, const Event& e);
void on_menu_about_product(ReaderApp& app, const Event& e);
void on_menu_about_maker(ReaderApp& app, const Event& e);
void on_menu_exit(ReaderApp& app, const Event& e);

// Window shell.
void on_header_pressed(ReaderApp& app, const Event& e);
void on_header_mouse_moved(ReaderApp& app, const Event& e);
void on_header_released(ReaderApp& app, const Event& e);
void on_ad_link_pressed(ReaderApp& app, const Event& e);
void on_ad_link_hovered(ReaderApp& app, const Event& e);
void on_main_window_mouse_moved(ReaderApp& app, const Event& e);
void on_minimize_clicked(ReaderApp& app, const Event& e);
void on_close_clicked(ReaderApp& app, const Event& e);

// Network watch.
void on_network_watch_tick(ReaderApp& app, const Event& e);
void on_offline_quit_clicked(ReaderApp& app, const Event& e);

}  // namespace mt::reader
