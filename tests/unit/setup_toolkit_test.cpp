// The toolkit operations of the installer: find_file, shell links, registry writes, and the path
// rules they share with the Win32 toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/install_layout.h"
#include "common/testing/fake_toolkit.h"

namespace mt {
namespace {

// With the non-directory flag set, the cases expect any entry without the directory bit to match
// whatever its other bits. With the flag clear, they expect an entry to match only when every bit
// the rule looks at is in the mask. The normal, read-only and reparse-point bits are not looked
// at, so a plain entry matches mask 0, and a directory that is also read-only matches mask 16.
TEST(FindFileRule, MaskAndNonDirectoryFlag) {
    // `normal` is one of the bits the rule ignores; the archive and directory names come from the
    // shared layout header.
    constexpr std::uint32_t normal = 0x80, archive = attribute_archive, dir = attribute_directory;
    const struct {
        std::uint32_t attributes;
        int mask;
        bool non_directory;
        bool matches;
    } cases[] = {
        {archive, 0, true, true},
        {dir, 0, true, false},
        {dir | attribute_hidden, 0, true, false},
        {attribute_hidden | attribute_system, 0, true, true},
        {normal, 0, false, true},  // mask 0, flag clear: no looked-at bit at all
        {archive, 0, false, false},
        {attribute_reparse_point, 0, false, true},  // not looked at
        {dir, 16, false, true},
        {dir | attribute_read_only, 16, false, true},
        {archive, 16, false, false},
        {archive, 16 | 32, false, true},
        {attribute_hidden, 2, false, true},
        {attribute_hidden, 0x400, false, false},
    };
    for (const auto& c : cases) {
        // Failures are labelled attributes/mask, so a broken row can be found in the table.
        SCOPED_TRACE(std::to_string(c.attributes) + "/" + std::to_string(c.mask));
        EXPECT_EQ(install_rules::find_file_matches(c.attributes, c.mask, c.non_directory),
                  c.matches);
    }
}

// Uses the in-memory toolkit to drive a whole search: a pattern starts it, empty patterns continue
// it, and an empty name ends it.
TEST(FindFile, WalksOneFolderAndClosesAtTheEnd) {
    testing::FakeToolkit tk;
    tk.add_file("C:\\f\\b.txt", "b");
    tk.add_file("C:\\f\\a.txt", "a");
    tk.add_folder("C:\\f\\sub");
    FileSearch search;
    // With no search held, an empty pattern has nothing to continue and returns an empty name.
    EXPECT_TRUE(tk.find_file("", 0, true, search).empty());  // nothing held
    std::vector<GbkText> names;
    // Only the first call passes the pattern; each later call passes "" to take the next name from
    // the held search.
    for (GbkText n = tk.find_file("C:\\f\\*.*", 16, false, search); !n.empty();
         n = tk.find_file("", 16, false, search)) {
        names.push_back(n);
    }
    // Mask 16 with the flag clear keeps only the directory entries, and these include the "." and
    // ".." entries.
    EXPECT_EQ(names, (std::vector<GbkText>{".", "..", "sub"}));
    // Running off the end releases the search by itself, without a close_find call.
    EXPECT_FALSE(search.held());
    names.clear();
    for (GbkText n = tk.find_file("C:\\f\\*.*", 0, true, search); !n.empty();
         n = tk.find_file("", 0, true, search)) {
        names.push_back(n);
    }
    // Names come back as a.txt then b.txt, although b.txt was added first.
    EXPECT_EQ(names, (std::vector<GbkText>{"a.txt", "b.txt"}));
    // A new pattern replaces a held search; close_find ends it.
    EXPECT_EQ(tk.find_file("C:\\f\\b*", 0, true, search), GbkText("b.txt"));
    // After a single result the search stays held until close_find or the end of the names.
    EXPECT_TRUE(search.held());
    tk.close_find(search);
    EXPECT_FALSE(search.held());
    EXPECT_TRUE(tk.find_file("C:\\missing\\*.*", 0, true, search).empty());
    EXPECT_TRUE(tk.file_exists("C:\\f\\sub"));
    // Paths match without regard to case, and file_exists is also true for folders.
    EXPECT_TRUE(tk.file_exists("c:\\F\\A.TXT"));
    EXPECT_FALSE(tk.file_exists("C:\\f\\c.txt"));
}

// Only the last path element counts: a dot in a folder name such as j.smith still gets .lnk added.
TEST(ShortcutRule, LnkAddedUnlessTheFileNameHasADot) {
    const struct {
        const char* link;
        const char* file;
    } cases[] = {
        {"C:\\users\\root\\Desktop\\墨桐轩美文", "C:\\users\\root\\Desktop\\墨桐轩美文.lnk"},
        {"C:\\users\\j.smith\\Desktop\\x", "C:\\users\\j.smith\\Desktop\\x.lnk"},
        {"C:\\d\\x.url", "C:\\d\\x.url"},
        {"C:\\d\\x.lnk", "C:\\d\\x.lnk"},
        {"name", "name.lnk"},
        {"a.b", "a.b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(install_rules::shortcut_file_path(c.link), c.file);
    }
    testing::FakeToolkit tk;
    tk.add_folder("C:\\d");
    // The shortcut is written at the .lnk path, and it fails when the folder does not exist.
    EXPECT_TRUE(tk.create_shortcut("C:\\d\\x", "C:\\t.exe", "desc"));
    EXPECT_TRUE(tk.disk_has("C:\\d\\x.lnk"));
    EXPECT_FALSE(tk.create_shortcut("C:\\missing\\x", "C:\\t.exe"));
}

// "Top" has no backslash, so its key is "" and its value name is "Top". The missing key levels
// above a value are created.
TEST(WriteRegistryValue, SplitsAtTheLastBackslashAndKeepsKinds) {
    testing::FakeToolkit tk;
    EXPECT_TRUE(tk.write_registry_value(4, "Top", GbkText("root value")));
    EXPECT_EQ(tk.registry_value(4, "", "Top"), RegistryValue(GbkText("root value")));
    EXPECT_TRUE(tk.write_registry_value(4, "SOFTWARE\\A\\B\\刓名", std::int64_t{7}));
    EXPECT_EQ(tk.registry_value(4, "SOFTWARE\\A\\B", "刓名"), RegistryValue(std::int64_t{7}));
    EXPECT_TRUE(tk.registry_key_exists(4, "SOFTWARE\\A"));
    // Key names match without regard to case, so this overwrites the integer value and changes its
    // kind to a byte block.
    EXPECT_TRUE(
        tk.write_registry_value(4, "software\\a\\b\\刓名", ByteBlock(std::string("\0\1", 2))));
    EXPECT_EQ(tk.registry_value(4, "SOFTWARE\\A\\B", "刓名"),
              RegistryValue(ByteBlock(std::string("\0\1", 2))));
    // Another root number does not see values written under root 4.
    EXPECT_FALSE(tk.registry_value(3, "SOFTWARE\\A\\B", "刓名"));
}

// Only the last level is created: a missing parent or an existing folder gives false.
TEST(CreateDirectory, OneLevelAndFalseWhenPresent) {
    testing::FakeToolkit tk;
    EXPECT_TRUE(tk.create_directory("C:\\new"));
    EXPECT_FALSE(tk.create_directory("C:\\new"));
    EXPECT_FALSE(tk.create_directory("C:\\a\\b"));
    // A folder given as the source of a copy gives false.
    EXPECT_TRUE(tk.copy_file("C:\\new", "C:\\x") == false);
}

}  // namespace
}  // namespace mt
