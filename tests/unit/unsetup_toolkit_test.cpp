// The toolkit operations of the uninstaller: folder-tree deletion, registry deletion and the
// path rules they share with the Win32 toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/install_layout.h"
#include "common/testing/fake_toolkit.h"

namespace mt {
namespace {

// Leading blanks and tabs are ignored. A path is refused only when it is empty or is a letter
// drive with at most one backslash, so C: followed by two backslashes, a digit drive and a
// drive-relative name all pass this rule.
TEST(DeleteDirectoryRule, RefusesEmptyPathsAndDriveRoots) {
    const struct {
        const char* path;
        bool refused;
    } cases[] = {
        {"", true},       {"   ", true},     {"C:", true},
        {"c:\\", true},   {"  D:\\", true},  {"\tz:", true},
        {"C:\\x", false}, {"C:\\\\", false}, {" C:\\dravu\\", false},
        {"dravu", false}, {"1:", false},     {"C:x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(install_rules::refused_for_deletion(c.path), c.refused);
    }
}

TEST(DeleteDirectoryRule, TakesOffDeviceAndLongPathPrefixes) {
    const struct {
        const char* path;
        const char* plain;
    } cases[] = {
        {"C:\\dravu", "C:\\dravu"},
        {"\\\\?\\C:\\dravu", "C:\\dravu"},
        {"\\\\.\\c:\\", "c:\\"},
        {"//?/C:/", "C:/"},
        {"\\\\?\\C:", "C:"},
        {"\\\\?\\UNC\\server\\share\\a", "\\\\server\\share\\a"},
        {"\\\\.\\unc\\server\\share", "\\\\server\\share"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\?\\Volume{5e3d1f2a}\\", ""},
        {"\\\\?\\GLOBALROOT\\??\\C:\\", ""},
        {"\\\\.\\PhysicalDrive0", ""},
        {"\\\\?\\", ""},
        {"\\\\?\\UNCserver\\share", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(install_rules::without_device_prefix(c.path), c.plain);
    }
}

TEST(DeleteDirectoryRule, FullPathMustLieBelowADriveOrShareRoot) {
    // 刓 is 0x84 0x5C: its trail byte is no separator.
    const struct {
        const char* full;
        bool below;
    } cases[] = {
        {"C:\\", false},
        {"C:\\\\", false},
        {"C:/", false},
        {"C:\\ ", false},
        {"C:\\...", false},
        {"C:\\ \\.\\", false},
        {"C:", false},
        {"C:x", false},
        {"\\\\", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\server\\share", false},
        {"\\\\server\\share\\", false},
        {"//server/share/", false},
        {"\\\\server\\ \\a", false},
        {"\\\\.\\C:\\a", false},
        {"\\\\?\\C:\\a", false},
        {"\\??\\C:\\a", false},
        {"C:\\??\\C:\\", false},
        {"C:\\*", false},
        {"dravu", false},
        {"", false},
        {"C:\\dravu", true},
        {"c:\\Program Files\\dravu\\", true},
        {"C:/dravu", true},
        {"C:\\ \\dravu", true},
        {"C:\\刓", true},
        {"C:\\.git", true},
        {"\\\\server\\share\\a", true},
        {"\\\\server\\刓\\a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(install_rules::below_a_root(c.full), c.below);
    }
}

TEST(DeleteDirectory, RootsDeleteNothing) {
    // "C:\\\\" and "\\" pass the literal rule but still name the root: refused all the same.
    for (const char* path : {"C:", "C:\\", "   C:\\", "c:", "C:\\\\", "\\"}) {
        SCOPED_TRACE(path);
        testing::FakeToolkit tk;
        tk.add_file("C:\\a.txt", "a");
        tk.add_file("C:\\d\\b.txt", "b");
        auto before = tk.disk_paths();
        // Both the file at the root and the subfolder must survive, which shows that nothing was
        // deleted before the refusal.
        EXPECT_FALSE(tk.delete_directory(path));
        EXPECT_EQ(tk.disk_paths(), before);
    }
}

TEST(DeleteDirectory, EmptiesTheTreeButKeepsDotNamesAndEntriesInUse) {
    testing::FakeToolkit tk;
    tk.add_file("C:\\app\\a.exe", "a");
    tk.add_file("C:\\app\\sub\\deep\\b.txt", "b");
    tk.add_file("C:\\app\\.config", "c");
    tk.add_file("C:\\app\\.git\\HEAD", "h");
    tk.add_file("C:\\app\\busy.dll", "d");
    tk.set_in_use("C:\\app\\busy.dll");
    // Deletion goes on past the kept entries and removes everything else. Because entries remain,
    // the folder stays and the call returns false. C:\work is the fake's current directory,
    // present from the start.
    EXPECT_FALSE(tk.delete_directory("C:\\app\\"));
    std::vector<GbkText> left = {"C:",
                                 "C:\\app",
                                 "C:\\app\\.config",
                                 "C:\\app\\.git",
                                 "C:\\app\\.git\\HEAD",
                                 "C:\\app\\busy.dll",
                                 "C:\\work"};
    EXPECT_EQ(tk.disk_paths(), left);

    // Once the in-use mark is cleared and both dot entries are removed, nothing in the folder is
    // kept, so the next call can remove the folder itself.
    tk.set_in_use("C:\\app\\busy.dll", false);
    tk.delete_file("C:\\app\\.config");
    tk.delete_directory("C:\\app\\.git");
    EXPECT_TRUE(tk.delete_directory("  c:\\APP"));  // leading blanks, any case
    EXPECT_FALSE(tk.disk_has("C:\\app"));
    EXPECT_FALSE(tk.delete_directory("C:\\app"));  // gone already
}

TEST(DeleteDirectory, KeepsTheCurrentDirectory) {
    testing::FakeToolkit tk;
    tk.add_file("C:\\work\\x.txt", "x");
    // The current directory is emptied but the folder itself stays, so the call reports false.
    EXPECT_FALSE(tk.delete_directory("C:\\work"));
    EXPECT_TRUE(tk.is_folder("C:\\work"));
    EXPECT_FALSE(tk.disk_has("C:\\work\\x.txt"));
}

TEST(RegistryPathRule, SplitsAtTheLastRealBackslash) {
    // 刓 is 0x84 0x5C in GBK: its trail byte is not a separator.
    const struct {
        std::string_view path;
        // Indices count bytes. SOFTWARE\Fern\DisplayName splits at 13, after the 8-byte SOFTWARE
        // and the 4-byte Fern. SOFTWARE\刓\x splits at 11, because 刓 takes two bytes.
        std::size_t at;
    } cases[] = {
        {"SOFTWARE\\Fern\\DisplayName", 13},
        {"DisplayName", install_rules::npos},
        {"SOFTWARE\\刓", 8},
        {"刓", install_rules::npos},
        {"SOFTWARE\\刓\\x", 11},
        {"a\\", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(install_rules::last_backslash(c.path), c.at);
    }
}

class DeleteRegistryItem : public ::testing::Test {
protected:
    // Under root 4, the key Fern holds two string values, and the key Other has a subkey Sub with
    // an integer value.
    DeleteRegistryItem() {
        tk.write_registry_value(4, "SOFTWARE\\Test\\Fern\\DisplayName", GbkText("x"));
        tk.write_registry_value(4, "SOFTWARE\\Test\\Fern\\刓", GbkText("y"));
        tk.write_registry_value(4, "SOFTWARE\\Test\\Other\\Sub\\v", std::int64_t{1});
    }
    testing::FakeToolkit tk;
};

TEST_F(DeleteRegistryItem, DeletesAValueFirst) {
    // A path naming an existing value deletes just that value and keeps its key.
    EXPECT_TRUE(tk.delete_registry_item(4, "SOFTWARE\\Test\\Fern\\DisplayName"));
    EXPECT_FALSE(tk.registry_value(4, "SOFTWARE\\Test\\Fern", "DisplayName"));
    EXPECT_TRUE(tk.registry_key_exists(4, "SOFTWARE\\Test\\Fern"));
    // The name holds a trail byte 0x5C; it is one value, not a key "...Fern\\\x84".
    EXPECT_TRUE(tk.delete_registry_item(4, "SOFTWARE\\Test\\Fern\\刓"));
    EXPECT_FALSE(tk.registry_value(4, "SOFTWARE\\Test\\Fern", "刓"));
}

TEST_F(DeleteRegistryItem, ElseDeletesTheKeyWithItsValues) {
    // Names match in any case. With no value of that name, the key itself is deleted with its
    // values, and its parent stays.
    EXPECT_TRUE(tk.delete_registry_item(4, "software\\test\\FERN"));
    EXPECT_FALSE(tk.registry_key_exists(4, "SOFTWARE\\Test\\Fern"));
    EXPECT_TRUE(tk.registry_key_exists(4, "SOFTWARE\\Test"));
}

TEST_F(DeleteRegistryItem, KeepsKeysWithSubKeysAndMissingItems) {
    // A key with a subkey is refused, and so is a missing item.
    EXPECT_FALSE(tk.delete_registry_item(4, "SOFTWARE\\Test\\Other"));
    EXPECT_TRUE(tk.registry_key_exists(4, "SOFTWARE\\Test\\Other\\Sub"));
    EXPECT_FALSE(tk.delete_registry_item(4, "SOFTWARE\\Test\\Missing"));
    // Another root is another tree: 3 and 9 are both HKEY_CURRENT_USER.
    EXPECT_FALSE(tk.delete_registry_item(3, "SOFTWARE\\Test\\Fern"));
    // The value is written under 9 and deleted through 3, so both roots reach the same tree.
    tk.write_registry_value(9, "SOFTWARE\\Mine\\v", GbkText("1"));
    EXPECT_TRUE(tk.delete_registry_item(3, "SOFTWARE\\Mine\\v"));
}

// Show modes below 1 become 1 and modes above 6 become 6. run_program without a show mode records
// 2, and a failed launch returns false.
TEST(RunProgram, ShowModeIsClamped) {
    const struct {
        int given;
        int used;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {6, 6}, {7, 6}, {100, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(install_rules::clamp_show_mode(c.given), c.used);
    }
    testing::FakeToolkit tk;
    EXPECT_TRUE(tk.run_program("Del.bat", false));
    EXPECT_EQ(tk.programs_run.back().show_mode, 2);
    tk.run_program_fails = true;
    EXPECT_FALSE(tk.run_program("missing.exe", true, 1));
}

}  // namespace
}  // namespace mt
