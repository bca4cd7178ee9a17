// The uninstaller's window and its removal sequence, on the in-memory toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/install_layout.h"
#include "common/testing/fake_toolkit.h"
#include "unsetup/design_names.h"
#include "unsetup/unsetup_app.h"

namespace mt::unsetup {
namespace {

// Each folder path ends in a backslash so that at() can append a bare name, and
// RemoveRunsTheStepsInOrder expects delete_directory to be logged with these exact strings.
constexpr const char* install = "C:\\Program Files\\dravu\\";
constexpr const char* start_menu =
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\dravu\\";
constexpr const char* desktop = "C:\\users\\root\\Desktop\\";
constexpr const char* uninstall_key =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fern";
// Del.bat for an uninstaller file whose name, quoted and with each % doubled, is `word`.
std::string script_for(const std::string& word) {
    // One retry checks whether the file still exists, pauses with two pings if it does, and then
    // deletes it again. Five copies follow the first del, which matches the self_delete_retries
    // value checked in EveryNameIsOneQuotedWord.
    std::string retry = "&if exist " + word + " ping -n 2 127.0.0.1 >nul&del " + word;
    // The script has three lines joined by CRLF. The first writes, runs and removes a one-second
    // sleep script in %temp%, the second deletes the uninstaller with its retries, and the third
    // deletes the batch file itself through %~f0.
    return "echo wscript.sleep 1 >\"%temp%\\delay.vbs\"&&\"%temp%\\delay.vbs\"&del /q "
           "\"%temp%\\delay.vbs\"\r\n"
           "del " +
           word + retry + retry + retry + retry + retry +
           "\r\n"
           "del \"%~f0\"";
}
// This is the expected script whenever the running file is named unsetup.exe, whatever folder it
// runs from.
const std::string expected_script = script_for("\"unsetup.exe\"");

// For example, at(install, "unsetup.exe") gives the full path of the installed uninstaller,
// because every folder constant already ends in a backslash.
GbkText at(const char* folder, const char* name) { return GbkText(folder) + name; }

// A complete installation, with the uninstaller running from the install folder.
class UnsetupTest : public ::testing::Test {
protected:
    UnsetupTest() {
        // The install and Start menu folders each get the reader and the uninstaller. The desktop
        // gets the product shortcut and an unrelated link that removal must leave alone.
        for (const char* folder : {install, start_menu}) {
            fake.add_file(at(folder, "墨桐轩美文.exe"), "reader");
            fake.add_file(at(folder, "unsetup.exe"), "unsetup");
        }
        fake.add_file(at(desktop, "墨桐轩美文.lnk"), "link");
        fake.add_file(at(desktop, "other.lnk"), "link");
        for (const char* name : {"DisplayIcon", "DisplayName", "DisplayVersion", "UninstallString",
                                 "Publisher", "URLInfoAbout"}) {
            fake.write_registry_value(4, GbkText(uninstall_key) + "\\" + name, GbkText("value"));
        }
        // Clearing the logs after setup leaves only what the app records, which
        // RemoveRunsTheStepsInOrder compares entry for entry.
        fake.registry_writes.clear();
        fake.system_log.clear();
        // By default the uninstaller runs from the install folder, so its own file is in use and
        // survives the folder deletion.
        run_from(install, "unsetup.exe");
    }

    // This makes the folder current, names the running executable and marks that file in use.
    // Tests that move the uninstaller first clear the in-use mark on the installed copy.
    void run_from(const char* folder, const char* name) {
        fake.current_directory = GbkText(folder);
        fake.add_folder(fake.current_directory);
        fake.executable_name = name;
        fake.set_in_use(at(folder, name));
    }
    // Call this only after changing the fake's state, because the window opens with the fixture's
    // app as handler context.
    void start() { fake.start(removal_window(), &app); }
    std::vector<std::string> calls_named(const std::string& name) {
        std::vector<std::string> found;
        for (const std::string& call : fake.system_log) {
            // rfind at position 0 acts as a prefix test, and the added space keeps one call name
            // from matching a longer one.
            if (call.rfind(name + " ", 0) == 0) found.push_back(call);
        }
        return found;
    }
    void remove() { fake.click(removal_window_id, names::remove_button); }

    testing::FakeToolkit fake;
    // The app is declared after fake, so fake is built before the app takes its reference.
    UnsetupApp app{fake};
};

TEST_F(UnsetupTest, WindowMatchesItsDesign) {
    const WindowDefinition& w = removal_window();
    EXPECT_EQ(w.id, 0x52010001u);
    EXPECT_EQ(w.width, 350);
    EXPECT_EQ(w.height, 200);
    EXPECT_TRUE(w.esc_closes);
    EXPECT_FALSE(w.movable);
    EXPECT_TRUE(w.taskbar);
    EXPECT_STREQ(w.background_picture, "UNSETUP_BACKGROUND");
    EXPECT_EQ(w.picture_rule, PictureRule::Tile);
    ASSERT_EQ(w.controls.size(), 2u);
    // The two buttons differ only in name, left edge and picture, so the loop checks the shared
    // geometry of top 152 and size 60 by 25 for each one.
    const struct {
        const char* name;
        int left;
        const char* picture;
    } buttons[] = {{names::remove_button, 76, "UNSETUP_REMOVE"},
                   {names::cancel_button, 212, "UNSETUP_CANCEL"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const ControlDefinition& c = w.controls[i];
        SCOPED_TRACE(buttons[i].name);
        EXPECT_STREQ(c.name, buttons[i].name);
        EXPECT_EQ(c.kind, ControlKind::PictureButton);
        EXPECT_EQ(c.left, buttons[i].left);
        EXPECT_EQ(c.top, 152);
        EXPECT_EQ(c.width, 60);
        EXPECT_EQ(c.height, 25);
        EXPECT_EQ(c.cursor, Cursor::Hand);
        // All four picture states of a button use the same resource.
        for (const char* p : {c.picture, c.picture_hover, c.picture_pressed, c.picture_disabled}) {
            EXPECT_STREQ(p, buttons[i].picture);
        }
    }
}

TEST_F(UnsetupTest, CancelAndEscapeChangeNothing) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "取消");
        // This test uses its own toolkit holding only the reader. Both ways out must end with exit
        // code 0 and leave the disk exactly as it was.
        testing::FakeToolkit tk;
        UnsetupApp local{tk};
        tk.add_file(at(install, "墨桐轩美文.exe"), "reader");
        tk.start(removal_window(), &local);
        auto before = tk.disk_paths();
        if (escape) {
            tk.press_escape(removal_window_id);
        } else {
            tk.click(removal_window_id, names::cancel_button);
        }
        EXPECT_TRUE(tk.ended);
        EXPECT_EQ(tk.exit_code, 0);
        EXPECT_EQ(tk.disk_paths(), before);
        EXPECT_TRUE(tk.programs_run.empty());
        // The only system call allowed is destroying the window.
        for (const std::string& call : tk.system_log)
            EXPECT_EQ(call.rfind("destroy_window", 0), 0u);
    }
}

TEST_F(UnsetupTest, RemoveRunsTheStepsInOrder) {
    start();
    remove();
    // The order is Start menu folder, install folder, shortcut, registry key, then Del.bat. The
    // batch file is written before the window is destroyed and is run last.
    const std::vector<std::string> expected = {
        std::string("delete_directory ") + start_menu,
        std::string("delete_directory ") + install,
        std::string("delete_file ") + desktop + "墨桐轩美文.lnk",
        std::string("delete_registry_item 4 ") + uninstall_key,
        "write_file Del.bat",
        "destroy_window " + std::to_string(removal_window_id),
        "run_program Del.bat",
    };
    EXPECT_EQ(fake.system_log, expected);
    ASSERT_EQ(fake.programs_run.size(), 1u);
    // The script is started without waiting, so the uninstaller can end and free its file for the
    // script's retries.
    EXPECT_FALSE(fake.programs_run[0].wait);
    EXPECT_EQ(fake.programs_run[0].show_mode, 1);
    // Del.bat is written to the current directory, which here is the install folder.
    EXPECT_EQ(fake.file_bytes(at(install, "Del.bat")), expected_script);
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_TRUE(fake.ended);
    EXPECT_EQ(fake.exit_code, 0);
}

TEST_F(UnsetupTest, RemoveLeavesOnlyTheRunningUninstallerAndItsBatchFile) {
    start();
    remove();
    EXPECT_FALSE(fake.disk_has(start_menu));
    EXPECT_FALSE(fake.disk_has(at(install, "墨桐轩美文.exe")));
    // The running uninstaller is in use, so the folder deletion skips it and Del.bat removes it
    // later.
    EXPECT_TRUE(fake.disk_has(at(install, "unsetup.exe")));
    EXPECT_TRUE(fake.disk_has(at(install, "Del.bat")));
    EXPECT_FALSE(fake.disk_has(at(desktop, "墨桐轩美文.lnk")));
    // Only the product's shortcut name is deleted from the desktop.
    EXPECT_TRUE(fake.disk_has(at(desktop, "other.lnk")));
    EXPECT_FALSE(fake.registry_key_exists(4, uninstall_key));
    // Deleting the product key keeps its parent key.
    EXPECT_TRUE(
        fake.registry_key_exists(4, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
}

// Files in use and names starting with a dot survive, and so does everything under a dot-named
// folder, while ordinary files in subfolders go.
TEST_F(UnsetupTest, RunningReaderAndDotNamesStay) {
    fake.set_in_use(at(install, "墨桐轩美文.exe"));
    fake.add_file(at(install, ".keep"), "k");
    fake.add_file(at(install, ".cache\\a.txt"), "a");
    fake.add_file(at(install, "data\\.hidden\\b.txt"), "b");
    fake.add_file(at(install, "data\\c.txt"), "c");
    start();
    remove();
    EXPECT_TRUE(fake.disk_has(at(install, "墨桐轩美文.exe")));
    EXPECT_TRUE(fake.disk_has(at(install, ".keep")));
    EXPECT_TRUE(fake.disk_has(at(install, ".cache\\a.txt")));
    EXPECT_TRUE(fake.disk_has(at(install, "data\\.hidden\\b.txt")));
    EXPECT_FALSE(fake.disk_has(at(install, "data\\c.txt")));
    EXPECT_FALSE(fake.disk_has(start_menu));
}

TEST_F(UnsetupTest, NothingInstalledStillWritesTheBatchFile) {
    // A fresh toolkit has no installed files, yet removal still writes Del.bat into the fake's
    // default current directory C:\work and runs it once.
    testing::FakeToolkit tk;
    UnsetupApp local{tk};
    tk.executable_name = "unsetup.exe";
    tk.start(removal_window(), &local);
    tk.click(removal_window_id, names::remove_button);
    EXPECT_EQ(tk.file_bytes("C:\\work\\Del.bat"), expected_script);
    EXPECT_EQ(tk.programs_run.size(), 1u);
    EXPECT_TRUE(tk.ended);
}

TEST_F(UnsetupTest, NoDesktopFolderDeletesNoShortcutElsewhere) {
    // With no special folders the desktop path comes back empty, so removal makes no delete_file
    // call but still runs the script.
    fake.special_folders.clear();
    start();
    remove();
    EXPECT_TRUE(calls_named("delete_file").empty());
    EXPECT_EQ(fake.programs_run.size(), 1u);
}

// Nothing in the install folder is in use here. Del.bat goes to the copy's own folder and names
// the copy.
TEST_F(UnsetupTest, CopyElsewhereDeletesItselfThereAndEmptiesTheInstallFolder) {
    fake.set_in_use(at(install, "unsetup.exe"), false);
    run_from("D:\\tools\\", "卸载 copy.exe");
    start();
    remove();
    // The space in the name stays inside the quotes.
    EXPECT_EQ(fake.file_bytes("D:\\tools\\Del.bat"), script_for("\"卸载 copy.exe\""));
    // Nothing in the install folder runs, so the folder itself goes.
    EXPECT_FALSE(fake.disk_has(install));
    EXPECT_FALSE(fake.disk_has(at(install, "Del.bat")));
}

TEST(SelfDeleteScript, EveryNameIsOneQuotedWord) {
    // What cmd would make of the bare name: other files' names, other commands, variables.
    const struct {
        const char* name;
        const char* word;
    } cases[] = {
        {"unsetup.exe", "\"unsetup.exe\""},
        {"卸载 程序 (2).exe", "\"卸载 程序 (2).exe\""},
        {"x & mkdir y & z.exe", "\"x & mkdir y & z.exe\""},
        {"a^b.exe", "\"a^b.exe\""},
        {"u%OS%x.exe", "\"u%%OS%%x.exe\""},
        {"50%.exe", "\"50%%.exe\""},
        {"a%~dp0b.exe", "\"a%%~dp0b.exe\""},
    };
    // This fixes the retry count that script_for writes out as five retry segments.
    EXPECT_EQ(self_delete_retries, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(self_delete_script(c.name).str(), script_for(c.word));
    }
}

// The uninstaller running in the Start menu folder is in use, so that folder stays. The reader
// beside it and the whole install folder go.
TEST_F(UnsetupTest, CopyInStartMenuFolderKeepsThatFolder) {
    fake.set_in_use(at(install, "unsetup.exe"), false);
    run_from(start_menu, "unsetup.exe");
    start();
    remove();
    EXPECT_FALSE(fake.disk_has(install));
    EXPECT_FALSE(fake.disk_has(at(start_menu, "墨桐轩美文.exe")));
    EXPECT_TRUE(fake.disk_has(at(start_menu, "unsetup.exe")));
    EXPECT_EQ(fake.file_bytes(at(start_menu, "Del.bat")), expected_script);
}

// delete_registry_item refuses a key that has a subkey, so the key and every value in it remain.
TEST_F(UnsetupTest, KeyWithSubKeyStays) {
    fake.add_registry_key(4, GbkText(uninstall_key) + "\\Extra");
    start();
    remove();
    EXPECT_TRUE(fake.registry_key_exists(4, uninstall_key));
    EXPECT_TRUE(fake.registry_value(4, uninstall_key, "DisplayName").has_value());
}

}  // namespace
}  // namespace mt::unsetup
