"""The installer and the uninstaller under Wine: the wizard walked through its hot-spots, the
installed files, registry entry, shortcut and Start-menu copy, then their removal by unsetup."""
import os
import shutil
import subprocess
import time
import unittest

import bench
from bench import wait_until

CAPTION = "墨桐轩美文"
INSTALL = "C:\\Program Files\\dravu\\"
START_MENU = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\dravu\\"
DESKTOP_LINK = "C:\\users\\root\\Desktop\\墨桐轩美文.lnk"
KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fern"
MAKER_SITE = "http://127.0.0.1:18936"  # the win64 preset's setting
TASKBAR_BUTTON = (119, 757)  # the first taskbar button of the virtual desktop: the one page's


def built(rel):
    with open(bench.build_exe(rel), "rb") as f:
        return f.read()


class SetupCase(bench.BenchCase):
    def setUp(self):
        super().setUp()
        self.driver.mouse(1000, 20, "move")
        self.remove_installation()

    def remove_installation(self):
        for folder in (INSTALL, START_MENU):
            path = bench.prefix_path(folder)
            if os.path.isfile(path):
                os.remove(path)
            shutil.rmtree(path, ignore_errors=True)
        link = bench.prefix_path(DESKTOP_LINK)
        if os.path.lexists(link):
            os.remove(link)
        env = bench.bench_env()
        subprocess.run([env["MT_WINE"], "reg", "delete", "HKLM\\" + KEY, "/f"], env=env, cwd=bench.RUN_DIR,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    # The one visible page of the installer, once it is not `old`.
    def page(self, pid, old=None):
        def current():
            shown = [w for w in self.driver.windows(pid) if w.visible and w.caption == bench.gbk(CAPTION)]
            return shown[0].hwnd if len(shown) == 1 and shown[0].hwnd != old else None
        return wait_until(current, 10, "the next page")

    def shot_drawn(self, name, hwnd):
        """Screenshot of a page once it is drawn: a page shows as soon as it exists, and its first
        paint can come a moment later."""
        size = self.driver.winfo(hwnd).client_size
        wait_until(lambda: bench.spread(self.shot(name, hwnd), (0, 0, *size)) > 0, 10,
                   f"page {name} drawn")

    def child_at(self, hwnd, left, top):
        for c in self.driver.children(hwnd):
            if c.rect[:2] == (left, top):
                return c
        raise AssertionError(f"no control at {left},{top}")

    # Hot-spots act when the left button goes down on them.
    def press_at(self, hwnd, left, top):
        self.driver.click_at(self.child_at(hwnd, left, top).hwnd, 10, 10)

    def install(self, shortcut=True, start_menu=True):
        prog = self.start(self.exe("setup/setup.exe"))
        welcome, pid = self.driver.find(CAPTION)
        self.driver.watch(pid)
        info = self.driver.winfo(welcome)
        self.assertEqual(info.client_size, (480, 240))
        self.assertEqual(info.rect[:2], ((1024 - 480) // 2, (768 - 240) // 2))
        self.shot_drawn("1-welcome", welcome)
        self.press_at(welcome, 320, 210)
        folder = self.page(pid, welcome)
        self.assertEqual(self.driver.text(self.child_at(folder, 30, 80).hwnd), bench.gbk(INSTALL))
        self.shot_drawn("2-folder", folder)
        self.press_at(folder, 320, 210)
        agreement = self.page(pid, folder)
        self.assertEqual(self.driver.exists("C:\\Program Files\\dravu"), 2)
        self.shot_drawn("3-agreement", agreement)
        self.press_at(agreement, 320, 210)
        install = self.page(pid, agreement)
        bar = lambda: self.child_at(install, 25, 79).rect
        wait_until(lambda: bar()[2] - bar()[0] == 430, 20, "the progress bar at 430 pixels")
        self.shot_drawn("4-install", install)
        boxes = {(20, 180): shortcut, (184, 180): start_menu}
        for (left, top), wanted in boxes.items():
            if not wanted:
                self.press_at(install, left, top)
                wait_until(lambda: self.driver.send(self.child_at(install, left, top).hwnd, 0xF0) == 0, 5,
                           "the option unchecked")  # BM_GETCHECK
        self.press_at(install, 395, 210)
        self.assertEqual(self.driver.wait_exit(pid, 20), 0)
        prog.wait(20)

    def test_install_then_remove(self):
        self.install()
        reader, unsetup = built("reader/墨桐轩美文.exe"), built("unsetup/unsetup.exe")
        for folder in (INSTALL, START_MENU):
            self.assertEqual(self.driver.read_file(folder + "墨桐轩美文.exe"), reader, folder)
            self.assertEqual(self.driver.read_file(folder + "unsetup.exe"), unsetup, folder)
        self.assertEqual(self.driver.exists(DESKTOP_LINK), 1)
        values = [("DisplayIcon", INSTALL + "墨桐轩美文.exe"), ("DisplayName", "墨桐轩美文"), ("DisplayVersion", "1.0"),
                  ("UninstallString", '"' + INSTALL + 'unsetup.exe"'), ("Publisher", "墨桐轩"), ("URLInfoAbout", MAKER_SITE)]
        for name, value in values:
            self.assertEqual(self.driver.reg_get("HKLM", KEY, name), (1, bench.gbk(value) + b"\0"), name)

        prog = self.start(bench.prefix_path(INSTALL + "unsetup.exe"), name="unsetup")
        removal, pid = self.find_removal_window()
        self.driver.watch(pid)
        self.assertEqual(self.driver.winfo(removal).client_size, (350, 200))
        self.shot_drawn("5-unsetup", removal)
        self.driver.click_at(self.child_at(removal, 76, 152).hwnd, 10, 10)
        self.assertEqual(self.driver.wait_exit(pid, 20), 0)
        prog.wait(20)
        self.assertEqual(self.driver.exists(START_MENU), 0)
        self.assertEqual(self.driver.exists(INSTALL + "墨桐轩美文.exe"), 0)
        self.assertEqual(self.driver.exists(DESKTOP_LINK), 0)
        self.assertFalse(self.driver.reg_key_exists("HKLM", KEY))
        # Del.bat: under Wine the pause script cannot start (cmd does not run a .vbs by name), so
        # there is no pause; the uninstaller has ended all the same by the time line 2 runs.
        wait_until(lambda: self.driver.exists(INSTALL + "Del.bat") == 0, 20, "Del.bat gone")
        self.assertEqual(self.driver.exists(INSTALL + "unsetup.exe"), 0)
        self.assertEqual(self.driver.listdir(INSTALL), [])

    def find_removal_window(self):
        def found():
            for w in self.driver.windows():
                if w.visible and w.caption == b"" and w.rect[2] - w.rect[0] == 350 and w.rect[3] - w.rect[1] == 200:
                    return w.hwnd, w.pid
            return None
        return wait_until(found, 10, "the uninstaller's window")

    def test_unsetup_escape_and_cancel_change_nothing(self):
        folder = bench.prefix_path(INSTALL)
        os.makedirs(folder)
        for rel in ("reader/墨桐轩美文.exe", "unsetup/unsetup.exe"):
            shutil.copy(bench.build_exe(rel), folder)
        for how in ("escape", "cancel"):
            prog = self.start(bench.prefix_path(INSTALL + "unsetup.exe"), name=f"unsetup-{how}")
            removal, pid = self.find_removal_window()
            self.driver.watch(pid)
            if how == "escape":
                self.driver.keys(removal, 0x1B)
            else:
                self.driver.click_at(self.child_at(removal, 212, 152).hwnd, 10, 10)
            self.assertEqual(self.driver.wait_exit(pid, 20), 0, how)
            prog.wait(20)
            self.assertEqual(sorted(name for _, name in self.driver.listdir(INSTALL)),
                             sorted([bench.gbk("墨桐轩美文.exe"), b"unsetup.exe"]), how)

    def test_pages_shown_again_look_as_first(self):
        # Back and next build a page afresh from its definition: each later showing of a page,
        # and one reached by going back and forth as fast as the pages come, looks like its first.
        self.start(self.exe("setup/setup.exe"))
        page, pid = self.driver.find(CAPTION)
        self.driver.watch(pid)
        NEXT, BACK = (320, 210), (255, 210)
        walk = [("welcome", None), ("folder", NEXT), ("welcome", BACK), ("folder", NEXT), ("agreement", NEXT),
                ("folder", BACK), ("agreement", NEXT), ("welcome", None)]
        first = {}
        for n, (name, press) in enumerate(walk, 1):
            if n == len(walk):  # quickly: each press as soon as its page exists, no paint awaited
                for hot_spot in (BACK, BACK, NEXT, BACK, NEXT, BACK):
                    self.press_at(page, *hot_spot)
                    page = self.page(pid, page)
            elif press:
                self.press_at(page, *press)
                page = self.page(pid, page)
            self.shot_drawn(f"{n}-{name}", page)
            shot = self.settled_shot(f"{n}-{name}", page)
            if name == "folder":  # the folder box: disabled and read-only, black text on white
                self.assertLess(bench.darkest(shot, (30, 80, 450, 104)), 0.05, "the folder box's text is not black")
            if name not in first:
                first[name] = shot
                continue
            with self.subTest(f"{n}-{name}"):
                self.assertEqual(bench.differing_pixels(first[name], shot), 0,
                                 f"pixels of {name} shown again that differ from its first showing")

    def test_pages_open_no_system_menu(self):
        # The pages have no control box: neither Alt+Space nor a right click on the page's taskbar
        # button opens a system menu, and Esc leaves the page where it is; the hot-spots still act.
        self.start(self.exe("setup/setup.exe"))
        page, pid = self.driver.find(CAPTION)
        self.driver.watch(pid)
        self.shot_drawn("welcome", page)
        menus = lambda: [w for w in self.driver.windows() if w.cls == b"#32768" and w.visible]
        for name, keys in [("alt+space", ("key", "alt+space")),
                           ("taskbar button", ("mousemove", *map(str, TASKBAR_BUTTON), "click", "3")),
                           ("escape", ("key", "Escape"))]:
            with self.subTest(name):
                bench.xdotool(*keys)
                try:
                    deadline = time.monotonic() + 2
                    while time.monotonic() < deadline:
                        self.assertEqual(menus(), [], f"a menu opened on {name}")
                        time.sleep(0.1)
                    self.assertEqual(self.page(pid), page)
                finally:
                    if menus():  # closes what opened after all, for the next case
                        bench.xdotool("key", "Escape")
                        wait_until(lambda: not menus(), 5, "the menu closed")
        self.press_at(page, 320, 210)
        folder = self.page(pid, page)
        self.assertEqual(self.driver.text(self.child_at(folder, 30, 80).hwnd), bench.gbk(INSTALL))

    def test_cancel_asks_and_no_keeps_the_page(self):
        self.start(self.exe("setup/setup.exe"))
        welcome, pid = self.driver.find(CAPTION)
        self.driver.watch(pid)
        self.press_at(welcome, 395, 210)
        box = self.driver.msgbox(10, "提示", pid)
        self.assertIsNotNone(box)
        self.assertEqual(box.text, bench.gbk("您确定要退出安装?"))
        self.shot("cancel-question")
        self.driver.press(box.hwnd, bench.IDNO)
        wait_until(lambda: self.driver.msgbox(0.2, "提示", pid) is None, 5, "the box gone")
        self.assertEqual(self.page(pid), welcome)
        self.press_at(welcome, 395, 210)
        box = self.driver.msgbox(10, "提示", pid)
        self.driver.press(box.hwnd, bench.IDYES)
        self.assertEqual(self.driver.wait_exit(pid, 20), 0)
        self.assertEqual(self.driver.exists(INSTALL), 0)

    def test_agreement_box_gates_next_and_links_open(self):
        self.start(self.exe("setup/setup.exe"))
        welcome, pid = self.driver.find(CAPTION)
        self.driver.watch(pid)
        self.press_at(welcome, 320, 210)
        folder = self.page(pid, welcome)
        self.driver.set_text(self.child_at(folder, 30, 80).hwnd, "")
        self.press_at(folder, 320, 210)
        box = self.driver.msgbox(10, "提示", pid)
        self.assertEqual(box.text, bench.gbk("请先输入安装地址"))
        self.driver.press(box.hwnd, bench.IDOK)
        wait_until(lambda: self.driver.msgbox(0.2, "提示", pid) is None, 5, "the box gone")
        self.assertEqual(self.driver.exists(INSTALL), 0)
        self.assertEqual(self.page(pid), folder)
        self.driver.set_text(self.child_at(folder, 30, 80).hwnd, INSTALL)
        self.press_at(folder, 320, 210)
        agreement = self.page(pid, folder)
        agree = lambda: self.child_at(agreement, 20, 180)
        next_enabled = lambda: self.child_at(agreement, 320, 210).enabled
        for checked in (0, 1, 0):
            self.driver.click_at(agree().hwnd, 8, 12)
            wait_until(lambda: self.driver.send(agree().hwnd, 0xF0) == checked, 5, "the box toggled")
            self.assertEqual(next_enabled(), checked == 1)
        self.shot("agreement-unchecked", agreement)
        self.press_at(agreement, 320, 210)  # disabled: nothing happens
        # Each link starts a browser of its own, and those log in the order they get to run: the
        # next link is pressed once the last one has shown.
        links = [((203, 180), "/thread-5038-1-1.html"), ((80, 100), "/links/microblog"),
                 ((260, 100), "/links/qqchat")]
        for n, (at, page) in enumerate(links, 1):
            self.press_at(agreement, *at)
            wait_until(lambda: len(self.opened_urls()) >= n, 15, f"{page} opened")
        self.assertEqual(self.opened_urls(), [MAKER_SITE + page for _, page in links])
        self.assertEqual(self.page(pid), agreement)
        self.assertFalse(self.driver.reg_key_exists("HKLM", KEY))

    def test_uninstall_entry_starts_the_installed_uninstaller(self):
        self.install()
        # Read unquoted, the command line "C:\Program Files\..." would start this program instead.
        decoy = bench.prefix_path("C:\\Program.exe")
        shutil.copy(self.exe("tests/e2e/mark.exe"), decoy)
        self.addCleanup(lambda: [os.remove(p) for p in (decoy, decoy + ".ran") if os.path.exists(p)])
        uninstaller = self.start("uninstaller", ["--remove", "Fern"], cwd=bench.RUN_DIR, name="uninstaller")
        removal, pid = self.find_removal_window()
        self.driver.watch(pid)
        self.assertIn((pid, b"unsetup.exe"), [(p, exe) for p, _, exe in self.driver.ps()])
        self.driver.click_at(self.child_at(removal, 212, 152).hwnd, 10, 10)  # cancel
        self.assertEqual(self.driver.wait_exit(pid, 20), 0)
        uninstaller.wait(20)
        self.assertFalse(os.path.exists(decoy + ".ran"), "C:\\Program.exe was started")
        self.assertEqual(self.driver.read_file(INSTALL + "unsetup.exe"), built("unsetup/unsetup.exe"))

    def test_failed_write_is_named_and_ends_setup(self):
        reader = built("reader/墨桐轩美文.exe")
        folder = bench.prefix_path(INSTALL)  # read on the Linux side: the programs are megabytes

        def folder_is_a_file():
            with open(folder, "wb") as f:
                f.write(b"a file")

        def uninstaller_held_open():
            os.makedirs(folder)
            with open(os.path.join(folder, "unsetup.exe"), "wb") as f:
                f.write(b"stub!")
            self.driver.hold(INSTALL + "unsetup.exe")

        def read(name=""):
            with open(os.path.join(folder, name) if name else folder, "rb") as f:
                return f.read()

        cases = [
            # name, preparation, file size limit, next presses, message, install folder after (None: no folder)
            ("the install folder's name is a file's", folder_is_a_file, None, 2,
             "无法创建文件夹：C:\\Program Files\\dravu", None),
            ("the uninstaller held open by another program", uninstaller_held_open, None, 3,
             "无法写入文件：" + INSTALL + "unsetup.exe", {"墨桐轩美文.exe": reader, "unsetup.exe": b"stub!"}),
            # the disk fills half-way through the reader, whatever the build's size
            ("a full disk", lambda: None, len(reader) // 2, 3, "无法写入文件：" + INSTALL + "墨桐轩美文.exe", {}),
        ]
        for name, prepare, limit, presses, message, left in cases:
            with self.subTest(name):
                self.remove_installation()
                prepare()
                prog = self.start(self.exe("setup/setup.exe"), name=f"setup-{presses}-{limit}", file_size_limit=limit)
                try:
                    self.expect_failure_message(presses, message, f"failed-{presses}-{limit}")
                finally:
                    prog.end()
                    if prepare is uninstaller_held_open:
                        self.driver.release(INSTALL + "unsetup.exe")
                if left is None:
                    self.assertEqual(read(), b"a file")
                else:
                    self.assertEqual(sorted(os.listdir(folder)), sorted(left), "a partial file was left")
                    for file_name, content in left.items():
                        self.assertTrue(read(file_name) == content, f"{file_name} differs")
                self.assertEqual(self.driver.exists(START_MENU), 0)
                self.assertEqual(self.driver.exists(DESKTOP_LINK), 0)
                self.assertFalse(self.driver.reg_key_exists("HKLM", KEY))

    # Goes forward `presses` times from the welcome page; the page then on screen shows the message,
    # as a box of OK alone and no icon, and OK ends setup with exit code 1.
    def expect_failure_message(self, presses, message, shot):
        page, pid = self.driver.find(CAPTION)
        self.driver.watch(pid)
        for press in range(presses):
            self.press_at(page, 320, 210)
            if press < presses - 1:
                page = self.page(pid, page)
        box = self.driver.msgbox(20, "提示", pid)
        self.assertIsNotNone(box)
        self.shot(shot)
        self.assertEqual(box.text, bench.gbk(message))
        self.assertEqual(list(box.buttons), [bench.IDOK])
        icon = self.driver.control(box.hwnd, id=1088)  # the box's icon place
        self.assertEqual(self.driver.send(icon.hwnd, 0x171), 0, "an icon shows")  # STM_GETICON
        self.assertEqual(self.page(pid), page, "the page stays until the box is answered")
        self.driver.press(box.hwnd, bench.IDOK)
        self.assertEqual(self.driver.wait_exit(pid, 20), 1)

    def test_finish_without_options_makes_neither(self):
        self.install(shortcut=False, start_menu=False)
        self.assertEqual(self.driver.exists(DESKTOP_LINK), 0)
        self.assertEqual(self.driver.exists(START_MENU), 0)
        self.assertEqual(self.driver.read_file(INSTALL + "unsetup.exe"), built("unsetup/unsetup.exe"))


if __name__ == "__main__":
    unittest.main()
