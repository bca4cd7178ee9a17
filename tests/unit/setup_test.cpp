// The installer's wizard, installation and finish step, on the in-memory toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/install_layout.h"
#include "common/testing/fake_toolkit.h"
#include "settings.h"
#include "setup/setup_app.h"

namespace mt::setup {
namespace {

// Design paths of the install plan; installed files, copies and links are compared against them.
constexpr const char* install = "C:\\Program Files\\dravu\\";
constexpr const char* start_menu =
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\dravu\\";
constexpr const char* desktop = "C:\\users\\root\\Desktop\\";
// The four wizard pages in order; expect_only checks that only the wanted one exists.
constexpr WindowId pages[] = {welcome_page_id, folder_page_id, agreement_page_id, install_page_id};
// The six uninstall-entry values, in the order install writes them.
constexpr const char* registry_value_names[] = {"DisplayIcon",     "DisplayName", "DisplayVersion",
                                                "UninstallString", "Publisher",   "URLInfoAbout"};

// Joins by plain concatenation, so folder must already end in a backslash.
GbkText at(const char* folder, const char* name) { return GbkText(folder) + name; }

// A machine of one table case: small payloads and the folders that setup writes into.
void prepare_machine(testing::FakeToolkit& tk) {
    // Plain-text payloads let the table tests compare file_bytes with "reader" and "unsetup".
    tk.resources[reader_payload] = "reader";
    tk.resources[unsetup_payload] = "unsetup";
    tk.add_folder("C:\\Program Files");
    tk.add_folder("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
    tk.add_folder(desktop);
}

class SetupTest : public ::testing::Test {
protected:
    // The constructor starts the wizard, so each test begins with only the welcome page open.
    SetupTest() {
        // NUL bytes inside, as in any program file.
        fake.resources[reader_payload] = std::string("MZ\0reader\0\x90\xff", 13);
        // The explicit lengths keep the bytes after each NUL; without them each string would end
        // after "MZ".
        fake.resources[unsetup_payload] = std::string("MZ\0unsetup", 10);
        fake.add_folder("C:\\Program Files");
        fake.add_folder("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
        fake.add_folder(desktop);
        fake.start(app.pages.welcome, &app);
    }

    bool press(WindowId page, const char* control) { return fake.press(page, control); }
    // A press on the agreement box, which then toggles as a standard check box does.
    void press_agreement_box() {
        std::int64_t before =
            number(agreement_page_id, agreement_names::agreement_box, Property::check_state);
        press(agreement_page_id, agreement_names::agreement_box);
        // The fake does not toggle the box, so the test flips it after the press; the page's
        // handler therefore reads the old state.
        fake.write_number(agreement_page_id, agreement_names::agreement_box, Property::check_state,
                          before ? 0 : 1);
    }
    std::int64_t number(WindowId page, const char* control, Property property) {
        return fake.read_number(page, control, property);
    }
    void walk_to_install_page() {
        press(welcome_page_id, welcome_names::next);
        press(folder_page_id, folder_names::next);
        press(agreement_page_id, agreement_names::next);
        ASSERT_TRUE(fake.is_shown(install_page_id));
    }
    // Exactly this page is open and shown.
    void expect_only(WindowId page) {
        // std::hex prints the failing window id in hexadecimal.
        for (WindowId id : pages) EXPECT_EQ(fake.window_exists(id), id == page) << std::hex << id;
        EXPECT_TRUE(fake.is_shown(page));
        EXPECT_FALSE(fake.ended);
    }
    std::vector<std::string> calls_named(const std::string& name) {
        std::vector<std::string> found;
        for (const std::string& call : fake.system_log) {
            // rfind(prefix, 0) == 0 is a prefix test; the kept text is the call's arguments, so
            // "create_directory C:\\x" yields "C:\\x".
            if (call.rfind(name + " ", 0) == 0) found.push_back(call.substr(name.size() + 1));
        }
        return found;
    }

    testing::FakeToolkit fake;
    // app is declared after fake, so it is built from a live toolkit and destroyed before it.
    SetupApp app{fake};
};

TEST_F(SetupTest, PagesShareTheirWindowSettings) {
    const WindowDefinition* defs[] = {&app.pages.welcome, &app.pages.folder, &app.pages.agreement,
                                      &app.pages.install};
    const char* backgrounds[] = {"SETUP_WELCOME", "SETUP_FOLDER", "SETUP_AGREEMENT",
                                 "SETUP_INSTALL"};
    for (int i = 0; i < 4; ++i) {
        const WindowDefinition& w = *defs[i];
        SCOPED_TRACE(backgrounds[i]);
        EXPECT_EQ(w.id, pages[i]);
        EXPECT_EQ(w.width, 480);
        EXPECT_EQ(w.height, 240);
        EXPECT_FALSE(w.esc_closes);
        EXPECT_FALSE(w.movable);
        EXPECT_FALSE(w.drag_anywhere);
        EXPECT_TRUE(w.taskbar);
        EXPECT_STREQ(w.caption, "墨桐轩美文");
        EXPECT_EQ(w.background, theme_blue);
        EXPECT_STREQ(w.background_picture, backgrounds[i]);
        for (const ControlDefinition& c : w.controls) {
            // Only the 65-wide picture boxes, the page hot spots, are checked: 22 high, hand
            // cursor, a single left-press event.
            if (c.kind != ControlKind::PictureBox || c.width != 65) continue;
            EXPECT_EQ(c.height, 22) << c.name;
            EXPECT_EQ(c.cursor, Cursor::Hand) << c.name;
            ASSERT_EQ(c.events.size(), 1u) << c.name;
            EXPECT_EQ(c.events[0].event, EventKind::LeftButtonPressed) << c.name;
        }
    }
}

// The path boxes show the install plan's paths, as the design gives them.
TEST_F(SetupTest, PathBoxesShowTheirPaths) {
    const struct {
        const WindowDefinition& page;
        const char* box;
        const char* path;
    } boxes[] = {
        {app.pages.folder, folder_names::folder_box, install},
        {app.pages.folder, folder_names::folder_to_create, "C:\\Program Files\\dravu"},
        {app.pages.install, install_names::start_menu_folder_to_create,
         "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\dravu"},
        {app.pages.install, install_names::copy_source, install},
        {app.pages.install, install_names::copy_target, start_menu},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        const ControlDefinition* found = nullptr;
        for (const ControlDefinition& c : b.page.controls) {
            // If two controls shared the name, the last one would win; the assert only needs one
            // to exist.
            if (std::string_view(c.name) == b.box) found = &c;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->kind, ControlKind::EditBox);
        // The two "to create" boxes hold their paths without the trailing backslash.
        EXPECT_STREQ(found->text, b.path);
    }
}

TEST_F(SetupTest, NextAndBackLoadTheTargetThenDestroyTheCurrentPage) {
    const struct {
        WindowId from;
        const char* hot_spot;
        WindowId to;
    } steps[] = {
        {welcome_page_id, welcome_names::next, folder_page_id},
        {folder_page_id, folder_names::back, welcome_page_id},
        {welcome_page_id, welcome_names::next, folder_page_id},
        {folder_page_id, folder_names::next, agreement_page_id},
        {agreement_page_id, agreement_names::back, folder_page_id},
        {folder_page_id, folder_names::next, agreement_page_id},
        {agreement_page_id, agreement_names::next, install_page_id},
    };
    expect_only(welcome_page_id);
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + " " + s.hot_spot);
        // Clearing the log each step leaves just this press's pair: the target's load comes before
        // the source's destroy.
        fake.window_log.clear();
        press(s.from, s.hot_spot);
        std::vector<std::pair<std::string, WindowId>> log = {{"load", s.to}, {"destroy", s.from}};
        EXPECT_EQ(fake.window_log, log);
        expect_only(s.to);
    }
}

TEST_F(SetupTest, FolderNextCreatesTheFolderAndSetsTheChosenFolder) {
    press(welcome_page_id, welcome_names::next);
    press(folder_page_id, folder_names::next);
    EXPECT_EQ(app.plan.chosen_folder, GbkText(install));
    EXPECT_TRUE(fake.is_folder("C:\\Program Files\\dravu"));
    press(agreement_page_id, agreement_names::back);
    EXPECT_EQ(fake.read_text(folder_page_id, folder_names::folder_box, content), GbkText(install));
    // Going back and forward creates the folder a second time; both calls are logged and no
    // message appears, although the folder already exists.
    press(folder_page_id, folder_names::next);
    EXPECT_EQ(calls_named("create_directory"),
              (std::vector<std::string>{"C:\\Program Files\\dravu", "C:\\Program Files\\dravu"}));
    EXPECT_TRUE(fake.messages.empty());
    expect_only(agreement_page_id);
}

TEST_F(SetupTest, FolderNextWithAnEmptyBoxOnlyAsks) {
    press(welcome_page_id, welcome_names::next);
    // An empty folder box makes next only show the prompt: no directory, no chosen folder, same
    // page.
    fake.write_text(folder_page_id, folder_names::folder_box, content, "");
    press(folder_page_id, folder_names::next);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, GbkText("请先输入安装地址"));
    EXPECT_EQ(fake.messages[0].buttons, buttons_ok);
    EXPECT_EQ(fake.messages[0].title, GbkText("提示"));
    EXPECT_TRUE(calls_named("create_directory").empty());
    EXPECT_TRUE(app.plan.chosen_folder.empty());
    expect_only(folder_page_id);
}

TEST_F(SetupTest, FolderCreatedFromTheHiddenBoxWhateverTheFolderBoxHolds) {
    // The browse answer is shown in the folder box with a backslash appended.
    fake.browse_answers.push_back("D:\\elsewhere");
    press(welcome_page_id, welcome_names::next);
    press(folder_page_id, folder_names::browse);
    EXPECT_EQ(fake.read_text(folder_page_id, folder_names::folder_box, content),
              GbkText("D:\\elsewhere\\"));
    press(folder_page_id, folder_names::next);
    EXPECT_EQ(app.plan.chosen_folder, GbkText("D:\\elsewhere\\"));
    // chosen_folder follows the folder box, but the folder created is still the one from
    // folder_to_create.
    EXPECT_EQ(calls_named("create_directory"),
              std::vector<std::string>{"C:\\Program Files\\dravu"});
}

TEST_F(SetupTest, CancelledBrowseLeavesABackslash) {
    press(welcome_page_id, welcome_names::next);
    press(folder_page_id, folder_names::browse);
    ASSERT_EQ(fake.browse_calls.size(), 1u);
    // The browse is opened with an empty start folder and false; with no answer queued the box
    // still gets a lone backslash.
    EXPECT_EQ(fake.browse_calls[0], std::make_pair(GbkText(""), false));
    EXPECT_EQ(fake.read_text(folder_page_id, folder_names::folder_box, content), GbkText("\\"));
}

TEST_F(SetupTest, AgreementBoxGatesNext) {
    press(welcome_page_id, welcome_names::next);
    press(folder_page_id, folder_names::next);
    EXPECT_EQ(number(agreement_page_id, agreement_names::next, Property::disabled), 0);
    // The box starts checked, so five toggles end with it unchecked; after each one, next is
    // disabled exactly when the box is unchecked.
    for (int i = 0; i < 5; ++i) {
        press_agreement_box();
        bool checked =
            number(agreement_page_id, agreement_names::agreement_box, Property::check_state) == 1;
        EXPECT_EQ(number(agreement_page_id, agreement_names::next, Property::disabled),
                  checked ? 0 : 1);
    }
    // Unchecked now: next takes no press.
    press(agreement_page_id, agreement_names::next);
    expect_only(agreement_page_id);
    // Back and forward again: the page starts from its design.
    press(agreement_page_id, agreement_names::back);
    press(folder_page_id, folder_names::next);
    EXPECT_EQ(number(agreement_page_id, agreement_names::agreement_box, Property::check_state), 1);
    EXPECT_EQ(number(agreement_page_id, agreement_names::next, Property::disabled), 0);
}

TEST_F(SetupTest, AgreementNextWithTheBoxUncheckedDisablesNext) {
    press(welcome_page_id, welcome_names::next);
    press(folder_page_id, folder_names::next);
    // Pressing next with the box unchecked disables next instead of moving on, and writes no
    // registry value.
    fake.write_number(agreement_page_id, agreement_names::agreement_box, Property::check_state, 0);
    press(agreement_page_id, agreement_names::next);
    EXPECT_EQ(number(agreement_page_id, agreement_names::next, Property::disabled), 1);
    expect_only(agreement_page_id);
    EXPECT_TRUE(fake.registry_writes.empty());
}

TEST_F(SetupTest, CancelAsksAndEndsOnYes) {
    const struct {
        WindowId page;
        const char* hot_spot;
    } cancels[] = {{welcome_page_id, welcome_names::cancel},
                   {folder_page_id, folder_names::cancel},
                   {agreement_page_id, agreement_names::cancel}};
    for (const auto& c : cancels) {
        // Each answer is queued for the confirmation message; every page and answer pair runs in a
        // new toolkit.
        for (int answer : {result_no, result_yes}) {
            SCOPED_TRACE(std::to_string(c.page) + (answer == result_yes ? " yes" : " no"));
            testing::FakeToolkit tk;
            SetupApp local{tk};
            tk.add_folder("C:\\Program Files");
            tk.resources[reader_payload] = "reader";
            tk.start(local.pages.welcome, &local);
            // Reaching the folder page takes one next and the agreement page two; the folder next
            // needs "C:\\Program Files" to exist.
            if (c.page != welcome_page_id) tk.press(welcome_page_id, welcome_names::next);
            if (c.page == agreement_page_id) tk.press(folder_page_id, folder_names::next);
            tk.window_log.clear();
            tk.message_answers.push_back(answer);
            tk.press(c.page, c.hot_spot);
            ASSERT_EQ(tk.messages.size(), 1u);
            EXPECT_EQ(tk.messages[0].text, GbkText("您确定要退出安装?"));
            EXPECT_EQ(tk.messages[0].buttons, buttons_yes_no);
            EXPECT_EQ(tk.messages[0].title, GbkText("提示"));
            // Cancel ends the program without destroying any window, so window_log stays empty for
            // both answers.
            EXPECT_TRUE(tk.window_log.empty());  // ended, not destroyed
            EXPECT_EQ(tk.ended, answer == result_yes);
            if (answer == result_yes) {
                EXPECT_EQ(tk.exit_code, 0);
            } else {
                EXPECT_TRUE(tk.is_shown(c.page));
            }
            EXPECT_TRUE(tk.registry_writes.empty());
            EXPECT_FALSE(tk.disk_has(at(install, "墨桐轩美文.exe")));
        }
    }
}

TEST_F(SetupTest, LinksOpenTheirAddresses) {
    press(welcome_page_id, welcome_names::next);
    press(folder_page_id, folder_names::next);
    press(agreement_page_id, agreement_names::agreement_link);
    press(agreement_page_id, agreement_names::microblog_link);
    press(agreement_page_id, agreement_names::qq_chat_link);
    // The agreement link appends a thread path to settings::maker_site; the other two addresses
    // are opened as given.
    std::vector<GbkText> urls = {GbkText(settings::maker_site) + "/thread-5038-1-1.html",
                                 settings::microblog_url, settings::qq_chat_url};
    EXPECT_EQ(fake.opened_urls, urls);
    expect_only(agreement_page_id);
}

TEST_F(SetupTest, InstallWritesBothProgramsAndTheEntryBeforeThePageShows) {
    walk_to_install_page();
    EXPECT_EQ(fake.file_bytes(at(install, "墨桐轩美文.exe")), fake.resources[reader_payload]);
    EXPECT_EQ(fake.file_bytes(at(install, "unsetup.exe")), fake.resources[unsetup_payload]);
    // The fake records each write as this key followed by the value name.
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fern\\";
    const std::pair<const char*, GbkText> values[] = {
        {"DisplayIcon", "C:\\Program Files\\dravu\\墨桐轩美文.exe"},
        {"DisplayName", "墨桐轩美文"},
        {"DisplayVersion", "1.0"},
        // A command line: quoted, so that the space does not end the program's name.
        {"UninstallString", "\"C:\\Program Files\\dravu\\unsetup.exe\""},
        {"Publisher", "墨桐轩"},
        {"URLInfoAbout", settings::maker_site},
    };
    ASSERT_EQ(fake.registry_writes.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(fake.registry_writes[i].root, 4);
        EXPECT_EQ(fake.registry_writes[i].path, GbkText(key) + values[i].first);
        EXPECT_EQ(fake.registry_writes[i].value, RegistryValue(values[i].second));
    }
    // All written inside the InstallPage's load, while AgreementPage still stood.
    std::vector<std::string> log(fake.system_log.end() - 9, fake.system_log.end());
    EXPECT_EQ(log[0].rfind("write_file", 0), 0u);
    EXPECT_EQ(log[8], "destroy_window " + std::to_string(agreement_page_id));
    // Loading the install page places the bar at left 25 and starts the progress timer at interval
    // 1.
    EXPECT_EQ(number(install_page_id, install_names::bar, Property::left), 25);
    EXPECT_EQ(number(install_page_id, install_names::progress_timer, interval), 1);
}

TEST_F(SetupTest, ReinstallReplacesBothPrograms) {
    // Existing program files of other contents are overwritten without any message.
    fake.add_file(at(install, "墨桐轩美文.exe"), std::string(100, 'x'));
    fake.add_file(at(install, "unsetup.exe"), "old");
    walk_to_install_page();
    EXPECT_EQ(fake.file_bytes(at(install, "墨桐轩美文.exe")), fake.resources[reader_payload]);
    EXPECT_EQ(fake.file_bytes(at(install, "unsetup.exe")), fake.resources[unsetup_payload]);
    EXPECT_EQ(fake.registry_writes.size(), 6u);
    EXPECT_TRUE(fake.messages.empty());
}

// Whatever cannot be written is named in a message, and setup ends there with a failure code:
// no finish page, so no shortcut and no Start-menu copy, and nothing written after the failure.
TEST_F(SetupTest, FailedWriteIsNamedAndEndsSetup) {
    const struct {
        const char* name;
        const char* taken_by_a_file;  // a path where the folder page's next makes a folder
        const char* in_use;           // a program file of the install folder, held open
        const char* refused_value;    // a registry value that cannot be written
        const char* message;
        bool reader_written;
        bool unsetup_written;
        std::size_t registry_values;  // values stored before the failure
    } cases[] = {
        {"the install folder's name is a file's", "C:\\Program Files\\dravu", nullptr, nullptr,
         "无法创建文件夹：C:\\Program Files\\dravu", false, false, 0},
        {"the reader in use", nullptr, "墨桐轩美文.exe", nullptr,
         "无法写入文件：C:\\Program Files\\dravu\\墨桐轩美文.exe", false, false, 0},
        {"the uninstaller in use", nullptr, "unsetup.exe", nullptr,
         "无法写入文件：C:\\Program Files\\dravu\\unsetup.exe", true, false, 0},
        {"no right to the Uninstall key", nullptr, nullptr, "DisplayIcon",
         "无法写入注册表：HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
         "Uninstall\\Fern\\DisplayIcon",
         true, true, 0},
        {"a later value refused", nullptr, nullptr, "UninstallString",
         "无法写入注册表：HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
         "Uninstall\\Fern\\UninstallString",
         true, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeToolkit tk;
        SetupApp local{tk};
        prepare_machine(tk);
        // A file at the install folder's path makes the folder page's next fail, so setup ends
        // before the agreement page.
        if (c.taken_by_a_file) tk.add_file(c.taken_by_a_file, "a file");
        if (c.in_use) {
            tk.add_file(at(install, c.in_use), "the old program");
            tk.set_in_use(at(install, c.in_use));
        }
        if (c.refused_value) {
            // Failures are matched by the full value path: the key, a backslash, then the value
            // name.
            tk.registry_write_failures.push_back(GbkText(ProductRegistryEntry::key) + "\\" +
                                                 c.refused_value);
        }
        tk.start(local.pages.welcome, &local);
        tk.press(welcome_page_id, welcome_names::next);
        tk.press(folder_page_id, folder_names::next);
        // When the folder cannot be made, setup has already ended, and the agreement page's next
        // is skipped.
        bool reached_agreement_page = !tk.ended;
        if (reached_agreement_page) tk.press(agreement_page_id, agreement_names::next);
        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].text, GbkText(c.message));
        EXPECT_EQ(tk.messages[0].buttons, buttons_ok);
        EXPECT_EQ(tk.messages[0].title, GbkText("提示"));
        EXPECT_TRUE(tk.ended);
        EXPECT_EQ(tk.exit_code, failed_installation_exit_code);
        // Only the rest of the agreement page's change, which on Windows never comes back from
        // the end.
        std::vector<std::string> after_end;
        if (reached_agreement_page) after_end.push_back("destroy_window");
        EXPECT_EQ(tk.calls_after_end, after_end);
        // "Written" means the file holds the prepared payload; a file still holding "the old
        // program" counts as not written.
        EXPECT_EQ(tk.file_bytes(at(install, "墨桐轩美文.exe")) == "reader", c.reader_written);
        EXPECT_EQ(tk.file_bytes(at(install, "unsetup.exe")) == "unsetup", c.unsetup_written);
        std::size_t stored = 0;
        // Counting the stored values: the "a later value refused" case keeps the three written
        // before UninstallString.
        for (const char* name : registry_value_names) {
            if (tk.registry_value(4, ProductRegistryEntry::key, name)) ++stored;
        }
        EXPECT_EQ(stored, c.registry_values);
        // The finish step never runs, so no shortcut and no Start-menu folder exist.
        EXPECT_TRUE(tk.shortcuts.empty());
        EXPECT_FALSE(tk.disk_has(start_menu));
    }
}

TEST_F(SetupTest, OtherChosenFolderStillRegistersTheLiteralPaths) {
    fake.add_folder("D:\\other");
    fake.browse_answers.push_back("D:\\other");
    press(welcome_page_id, welcome_names::next);
    press(folder_page_id, folder_names::browse);
    press(folder_page_id, folder_names::next);
    press(agreement_page_id, agreement_names::next);
    // Files go to the browsed folder, yet DisplayIcon keeps the design path under Program Files.
    EXPECT_TRUE(fake.disk_has("D:\\other\\墨桐轩美文.exe"));
    EXPECT_EQ(
        fake.registry_value(4, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fern",
                            "DisplayIcon"),
        RegistryValue(GbkText("C:\\Program Files\\dravu\\墨桐轩美文.exe")));
}

TEST_F(SetupTest, ProgressBarGrowsByFiveToItsBoundThenStops) {
    walk_to_install_page();
    std::vector<std::int64_t> widths;
    // The loop stops once the timer's interval drops to 0; the 200-tick bound keeps a timer that
    // never stops from hanging the test.
    for (int tick = 0;
         tick < 200 && number(install_page_id, install_names::progress_timer, interval) > 0;
         ++tick) {
        widths.push_back(number(install_page_id, install_names::bar, Property::width));
        fake.tick(install_page_id, install_names::progress_timer);
    }
    // Readings go 5, 10, ..., 430, which is 5 + 5 × 85; the tick that finds 430 only stops the
    // timer.
    ASSERT_EQ(widths.size(), 86u);  // 85 growing ticks and the stopping one
    for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_EQ(widths[i], 5 + 5 * std::int64_t(i));
    EXPECT_EQ(number(install_page_id, install_names::bar, Property::width), 430);
    EXPECT_EQ(number(install_page_id, install_names::bar, Property::left), 25);
}

TEST_F(SetupTest, BarAtOrBeyondTheBoundKeepsItsWidth) {
    walk_to_install_page();
    for (std::int64_t start : {430, 431, 600}) {
        SCOPED_TRACE(start);
        // The timer is restarted each round because the previous tick set its interval to 0.
        fake.write_number(install_page_id, install_names::progress_timer, interval, 1);
        fake.write_number(install_page_id, install_names::bar, Property::width, start);
        fake.tick(install_page_id, install_names::progress_timer);
        // Any width from 430 up stops the timer on the first tick and keeps its value.
        EXPECT_EQ(number(install_page_id, install_names::progress_timer, interval), 0);
        EXPECT_EQ(number(install_page_id, install_names::bar, Property::width), start);
    }
}

TEST_F(SetupTest, FinishCarriesOutTheOptionsAndEnds) {
    const struct {
        bool shortcut;
        bool start_menu_copy;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shortcut) + std::to_string(c.start_menu_copy));
        testing::FakeToolkit tk;
        SetupApp local{tk};
        prepare_machine(tk);
        tk.start(local.pages.welcome, &local);
        tk.press(welcome_page_id, welcome_names::next);
        tk.press(folder_page_id, folder_names::next);
        tk.press(agreement_page_id, agreement_names::next);
        // The bool is written as check state 0 or 1.
        tk.write_number(install_page_id, install_names::shortcut_option, Property::check_state,
                        c.shortcut);
        tk.write_number(install_page_id, install_names::start_menu_option, Property::check_state,
                        c.start_menu_copy);
        tk.window_log.clear();
        tk.press(install_page_id, install_names::finish);
        EXPECT_TRUE(tk.ended);
        EXPECT_EQ(tk.exit_code, 0);
        // Both options: the page's deferred destruction ends the program; else end_program.
        EXPECT_EQ(tk.window_log.size(), c.shortcut && c.start_menu_copy ? 1u : 0u);
        EXPECT_EQ(tk.disk_has(at(desktop, "墨桐轩美文.lnk")), c.shortcut);
        EXPECT_EQ(tk.is_folder(start_menu), c.start_menu_copy);
        // value_or("") turns a missing file into empty text, so absence and content are checked by
        // one expectation.
        EXPECT_EQ(tk.file_bytes(at(start_menu, "墨桐轩美文.exe")).value_or(""),
                  c.start_menu_copy ? "reader" : "");
        EXPECT_EQ(tk.file_bytes(at(start_menu, "unsetup.exe")).value_or(""),
                  c.start_menu_copy ? "unsetup" : "");
        if (c.shortcut) {
            ASSERT_EQ(tk.shortcuts.size(), 1u);
            EXPECT_EQ(tk.shortcuts[0].file, at(desktop, "墨桐轩美文.lnk"));
            // The shortcut targets the design path, with no arguments or working folder.
            EXPECT_EQ(tk.shortcuts[0].target, GbkText("C:\\Program Files\\dravu\\墨桐轩美文.exe"));
            EXPECT_EQ(tk.shortcuts[0].description, GbkText("看美文，就选墨桐轩！"));
            EXPECT_TRUE(tk.shortcuts[0].arguments.empty());
            EXPECT_TRUE(tk.shortcuts[0].working_folder.empty());
        }
        EXPECT_TRUE(tk.calls_after_end.empty());
    }
}

TEST_F(SetupTest, DesktopFolderWithADotStillGetsTheLinkExtension) {
    // The desktop path comes from special_folders; the dot in a folder name must not cut the link
    // name short.
    fake.special_folders[folder_desktop] = "C:\\users\\j.smith\\Desktop\\";
    fake.add_folder("C:\\users\\j.smith\\Desktop");
    walk_to_install_page();
    press(install_page_id, install_names::finish);
    EXPECT_TRUE(fake.disk_has("C:\\users\\j.smith\\Desktop\\墨桐轩美文.lnk"));
}

TEST_F(SetupTest, SecondInstallReplacesTheStartMenuCopies) {
    fake.add_file(at(start_menu, "墨桐轩美文.exe"), "old reader");
    fake.add_file(at(start_menu, "unsetup.exe"), "old unsetup");
    walk_to_install_page();
    press(install_page_id, install_names::finish);
    EXPECT_EQ(fake.file_bytes(at(start_menu, "墨桐轩美文.exe")), fake.resources[reader_payload]);
    EXPECT_EQ(fake.file_bytes(at(start_menu, "unsetup.exe")), fake.resources[unsetup_payload]);
    // With keep_old_files left as the page sets it, the copies replace the old files and no .bak
    // is left.
    EXPECT_FALSE(fake.disk_has(at(start_menu, "unsetup.exe.bak")));
}

class CopyFolderTest : public SetupTest {
protected:
    CopyFolderTest() {
        // A tree with a dot-named file, a hidden system file, nested folders and a .git folder;
        // the log is cleared so copies() lists only copy_folder's calls.
        walk_to_install_page();
        fake.add_file("C:\\src\\b.txt", "b");
        fake.add_file("C:\\src\\.profile", "p");
        fake.add_file("C:\\src\\A.sys", "a", attribute_hidden | attribute_system);
        fake.add_file("C:\\src\\sub\\c.txt", "c");
        fake.add_file("C:\\src\\sub\\deep\\d.txt", "d");
        fake.add_file("C:\\src\\zz\\e.txt", "e");
        fake.add_file("C:\\src\\.git\\HEAD", "h");
        fake.add_folder("C:\\dst");
        fake.system_log.clear();
    }
    std::vector<std::string> copies() { return calls_named("copy_file"); }
};

TEST_F(CopyFolderTest, FilesFirstThenSubFoldersDepthFirstSkippingDotFolders) {
    copy_folder(app, "C:\\src", "C:\\dst\\");
    // Files of a folder come in byte order (".profile", "A.sys", "b.txt") before its sub-folders,
    // taken depth first; .git is skipped while the dot-named file and the hidden system file are
    // copied. The source has no trailing backslash, the target does.
    const std::vector<std::string> expected = {
        "C:\\src\\.profile C:\\dst\\.profile",
        "C:\\src\\A.sys C:\\dst\\A.sys",
        "C:\\src\\b.txt C:\\dst\\b.txt",
        "C:\\src\\sub\\c.txt C:\\dst\\sub\\c.txt",
        "C:\\src\\sub\\deep\\d.txt C:\\dst\\sub\\deep\\d.txt",
        "C:\\src\\zz\\e.txt C:\\dst\\zz\\e.txt",
    };
    EXPECT_EQ(copies(), expected);
    EXPECT_FALSE(fake.disk_has("C:\\dst\\.git"));
    EXPECT_EQ(fake.file_bytes("C:\\dst\\sub\\deep\\d.txt"), "d");
    // The copy caption is left showing the last file copied.
    EXPECT_EQ(
        fake.read_text(install_page_id, install_names::copy_source_caption, Property::caption),
        GbkText("C:\\src\\zz\\e.txt"));
}

TEST_F(CopyFolderTest, KeepFlagCopiesTheExistingTargetToBak) {
    fake.add_file("C:\\dst\\b.txt", "old b");
    fake.add_file("C:\\dst\\b.txt.bak", "older");
    fake.write_number(install_page_id, install_names::keep_old_files, Property::check_state, 1);
    copy_folder(app, "C:\\src\\", "C:\\dst");
    // With keep_old_files checked, an existing target stays and is copied over its .bak, replacing
    // the older one; A.sys had no target and is copied.
    EXPECT_EQ(fake.file_bytes("C:\\dst\\b.txt"), "old b");
    EXPECT_EQ(fake.file_bytes("C:\\dst\\b.txt.bak"), "old b");
    EXPECT_EQ(fake.file_bytes("C:\\dst\\A.sys"), "a");  // not there before: copied
    // Unchecked again: the source replaces the target.
    fake.write_number(install_page_id, install_names::keep_old_files, Property::check_state, 0);
    copy_folder(app, "C:\\src\\", "C:\\dst");
    EXPECT_EQ(fake.file_bytes("C:\\dst\\b.txt"), "b");
}

TEST_F(CopyFolderTest, PendingEventsRunAtEachLevel) {
    int ticks = 0;
    // All three queued events run during one copy_folder call.
    for (int i = 0; i < 3; ++i) fake.queue([&] { ++ticks; });
    copy_folder(app, "C:\\src", "C:\\dst");
    EXPECT_EQ(ticks, 3);
}

TEST_F(CopyFolderTest, MissingSourceOnlyCreatesTheTarget) {
    // A source that does not exist copies nothing, yet the target folder is still created.
    copy_folder(app, "C:\\nothing\\", "C:\\dst\\new");
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(fake.is_folder("C:\\dst\\new"));
}

}  // namespace
}  // namespace mt::setup
