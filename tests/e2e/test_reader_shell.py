"""The reader's shell under wine64: the tray icon and its menu, the about box, minimise and close,
the header drag, the advertisement link, and the network watch with its offline notice.

Each test serves a small tree written from TREE (GBK bytes) with its own overrides. The tray
icon is the only one in the virtual desktop's notification area; xdotool clicks reach it.
"""
import shutil
import subprocess
import tempfile
import time
import unittest

import bench
from bench import gbk, wait_until, xdotool

SITE = bench.SITE
READER = bench.READER_EXE
CAPTION = bench.READER_CAPTION
NOTICE_CAPTION = "墨桐轩温馨提示"
ABOUT_TITLE = "关于墨桐轩美文"
ABOUT_TEXT = ("墨桐轩美文是墨桐轩推出的一款电脑美文文章阅读软件，也是国内文学类网站首个推出电脑软件看美文文章阅读的网站。"
              "\r\n做为行业内的新秀，墨桐轩更注重用户体验和创新，\r\n墨桐轩希望以更好的方式让用户轻松的欣赏美文。")
AD_FILE = "/kep/tj/guanggao/2.txt"
WORDS = bench.CATEGORY_WORDS

TREE = {
    "/kep/tj/sfgx/1.txt": "1",
    "/kep/tj/tinzhishiyong/1.txt": "1",
    "/kep/tj/wzydcs/1.txt": "5",
    "/kep/tj/guanggao/1.txt": "墨桐轩论坛",
    AD_FILE: f"{SITE}/ad.html",
    "/kep/tj/guanggao/3.txt": "86",
    "/kep/tj/qidonghuayu/1.txt": "闲来无事读美文",
    **{f"/kep/{w}/2.txt": "1" for w in WORDS},
    **{f"/kep/{w}/1.txt": f"{SITE}/zvkpt/{w}/" for w in WORDS},
    **{f"/zvkpt/{w}/1.txt": f"{w}第1篇<be>一段文字。" for w in WORDS},
}

SCREEN = (1024, 768)
TRAY_ICON = (1012, 757)
TRAY_ICON_RECT = (1004, 749, 1020, 765)
TASKBAR_BUTTON_TEXT = (60, 749, 178, 765)  # where the reader's taskbar button shows its caption
HEADER_AT = (0, 28)  # 透明标签7, 800 x 56
AD_LINK_AT = (530, 3)  # 透明标签12
MINIMISE_AT = (740, 0)
CLOSE_AT = (765, 0)
NEXT_AT = (705, 513)  # 按钮2
NOTICE_SIZE = (380, 114)
QUIT_AT = (280, 80)  # 按钮1 of the notice, 72 x 24
VK_ESCAPE = 0x1B

# Tray menu entries: (place in the popup, place in the submenu of 关注墨桐轩 or None).
MENU_ENTRIES = {
    "墨桐轩官网": (0, None),
    "在线投稿说明": (1, None),
    "新浪微博": (2, 0),
    "QQ空间": (2, 1),
    "墨桐轩QQ群": (2, 2),
    "关于墨桐轩美文": (3, None),
    "关于墨桐轩": (4, None),
    "退出": (5, None),
}
STM_GETICON = 0x171


def write_tree(root, overrides=None):
    """The full valid tree, with overrides (path -> text or bytes; None leaves the file out)."""
    bench.write_tree(root, dict(TREE, **(overrides or {})))
    return root


def as_opened(address):
    """The address as Wine's browser launcher passes it on: scheme in small letters, "/" for no path."""
    scheme, rest = address.split("://", 1)
    return f"{scheme.lower()}://{rest if '/' in rest else rest + '/'}"


def placed_at_the_requested_point(rect, cursor):
    """A tray menu asked for at cursor - 5, right-aligned: its right edge there and its top there or,
    where the menu would not fit below, higher (Wine pushes it up to the screen's bottom or to the
    taskbar's top, either was seen for the same click); the whole menu on the screen."""
    l, t, r, b = rect
    x, y = cursor[0] - 5, cursor[1] - 5
    return r == x and t <= y and 0 <= l and 0 <= t and b <= SCREEN[1]


def longest_white_run(png_path, rect):
    """The longest run of white pixels along one row of a part of a screenshot: an underline spans the
    whole text, the strokes of the characters do not."""
    l, t, r, b = rect
    grey = subprocess.run(["convert", png_path, "-crop", f"{r - l}x{b - t}+{l}+{t}", "+repage", "-colorspace", "gray",
                           "-depth", "8", "gray:-"], check=True, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout
    width, longest = r - l, 0
    for row in range(len(grey) // width):
        run = 0
        for value in grey[row * width:(row + 1) * width]:
            run = run + 1 if value >= 240 else 0
            longest = max(longest, run)
    return longest

class ShellCase(bench.BenchCase):
    def setUp(self):
        super().setUp()
        # The pointer away from the reader, so that no picture button starts hovered.
        self.driver.mouse(1010, 10, "move")
        self.root = tempfile.mkdtemp(prefix="mt-shell-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def serve(self, overrides=None):
        write_tree(self.root, overrides)
        return self.start_server(self.root)

    def start_reader(self):
        """Starts the reader; (program, hwnd, Windows pid) once its window is shown with its tray icon."""
        prog = self.start(self.exe(READER))
        hwnd, pid = self.driver.find(CAPTION, timeout=30)
        self.driver.watch(pid)
        wait_until(lambda: self.tray_icon_shown(), 10, "the tray icon")
        return prog, hwnd, pid

    def at(self, hwnd, left_top):
        for c in self.driver.children(hwnd):
            if c.rect[:2] == left_top:
                return c
        raise AssertionError(f"no control at {left_top}")

    def visible(self, hwnd):
        info = self.driver.winfo(hwnd)
        return bool(info and info.visible)

    def tray_icon_shown(self):
        return bench.spread(self.shot("tray"), TRAY_ICON_RECT) > 0.05

    def taskbar_button_shown(self):
        return bench.spread(self.shot("taskbar"), TASKBAR_BUTTON_TEXT) > 0.12

    def tray_click(self, button):
        xdotool("mousemove", *map(str, TRAY_ICON), "click", str(button))

    def popup(self):
        """Right click on the tray icon; the popup menu's window once it is shown."""
        self.tray_click(3)
        return wait_until(lambda: next(iter(self.menus()), None), 10, "the tray menu")

    def menus(self):
        return [w for w in self.driver.windows() if w.cls == b"#32768" and w.visible]

    def click_entry(self, menu, index, count):
        """A click on the index-th of count entries of a shown menu window."""
        l, t, r, b = menu.rect
        xdotool("mousemove", str((l + r) // 2), str(t + (b - t) * (2 * index + 1) // (2 * count)), "click", "1")

    def choose(self, entry):
        """Picks an entry of the tray menu with the mouse, as a user would; keys would go astray while
        the main window is hidden."""
        place, sub = MENU_ENTRIES[entry]
        menu = self.popup()
        self.click_entry(menu, place, 6)
        if sub is not None:
            submenu = wait_until(lambda: next((w for w in self.menus() if w.hwnd != menu.hwnd), None), 10,
                                 "the submenu")
            self.click_entry(submenu, sub, 3)
        wait_until(lambda: not self.menus(), 10, "the menu to close")

    def ends_with_code_0(self, prog, pid):
        self.assertEqual(self.driver.wait_exit(pid, 20), 0)
        self.assertEqual(prog.wait(15), 0)
        wait_until(lambda: not self.tray_icon_shown(), 10, "the tray icon to go")


class TrayTest(ShellCase):
    def test_menu_entries_open_their_pages_with_the_window_shown_or_hidden(self):
        self.serve()
        prog, hwnd, pid = self.start_reader()
        cases = [
            # entry, address, main window hidden first
            ("墨桐轩官网", SITE, False),  # opened as SITE + "/"
            ("在线投稿说明", SITE + "/thread-5032-1-1.html", False),
            ("新浪微博", SITE + "/links/microblog", False),
            ("QQ空间", SITE + "/links/qqspace", True),
            ("墨桐轩QQ群", SITE + "/links/qqgroup?idkey=m7tx3q", True),
            ("关于墨桐轩", SITE + "/thread-773-1-1.html", True),
        ]
        for entry, address, hidden in cases:
            with self.subTest(entry):
                if hidden and self.visible(hwnd):
                    self.driver.click(self.at(hwnd, MINIMISE_AT).hwnd)
                    wait_until(lambda: not self.visible(hwnd), 10, "the window to hide")
                before = len(self.opened_urls())
                self.choose(entry)
                opened = wait_until(lambda: self.opened_urls()[before:], 15, f"{entry} to open a page")
                self.assertEqual(opened, [as_opened(address)])
                self.assertEqual(self.visible(hwnd), not hidden)
        self.assertTrue(prog.running())
        self.driver.close_window(hwnd)
        self.ends_with_code_0(prog, pid)

    def test_popup_sits_left_of_and_above_the_cursor_and_a_click_elsewhere_does_nothing(self):
        self.serve()
        prog, hwnd, pid = self.start_reader()
        menu = self.popup()
        self.assertTrue(placed_at_the_requested_point(menu.rect, TRAY_ICON), menu.rect)
        l, t, r, b = menu.rect
        self.assertGreater(b - t, 6 * 12, "six entries")
        self.shot("tray-menu")
        before = len(self.opened_urls())
        xdotool("mousemove", "300", "300", "click", "1")
        wait_until(lambda: not self.menus(), 10, "the menu to close")
        # Nothing was chosen: the reader still answers and has opened nothing.
        self.choose("墨桐轩官网")
        wait_until(lambda: self.opened_urls()[before:], 15, "the site to open")
        self.assertEqual(self.opened_urls()[before:], [as_opened(SITE)])
        self.assertTrue(self.visible(hwnd))
        self.driver.close_window(hwnd)
        self.ends_with_code_0(prog, pid)

    def test_about_box_and_exit(self):
        self.serve()
        prog, hwnd, pid = self.start_reader()
        shots = []
        for n in (1, 2):  # a second showing looks like the first
            self.choose("关于墨桐轩美文")
            box = self.driver.msgbox(15, ABOUT_TITLE, pid)
            self.assertIsNotNone(box, "the about box")
            self.assertEqual((box.text, list(box.buttons)), (gbk(ABOUT_TEXT), [bench.IDOK]))
            icons = [c for c in self.driver.children(box.hwnd) if c.cls.lower() == b"static" and c.style & 0x1F == 3]
            self.assertEqual([self.driver.send(c.hwnd, STM_GETICON) for c in icons], [0] * len(icons), "no icon")
            shots.append(self.settled_shot(f"about-box-{n}", box.hwnd))
            self.driver.press(box.hwnd, bench.IDOK)
            wait_until(lambda: self.driver.msgbox(0.1, ABOUT_TITLE, pid) is None, 10, "the about box to close")
            self.assertTrue(self.visible(hwnd))
        self.assertEqual(bench.differing_pixels(*shots), 0, "pixels of the about box shown again that differ")
        self.assertEqual(self.opened_urls(), [])

        self.choose("退出")
        self.ends_with_code_0(prog, pid)
        self.assertEqual(self.driver.windows(pid), [])


class WindowShellTest(ShellCase):
    def test_minimise_hides_to_the_tray_and_a_left_click_brings_it_back(self):
        self.serve()
        prog, hwnd, pid = self.start_reader()
        # A left click while the window is shown changes nothing.
        rect = self.driver.winfo(hwnd).rect
        self.tray_click(1)
        wait_until(lambda: self.taskbar_button_shown(), 10, "the taskbar button")
        shown = self.settled_shot("shown", hwnd)
        self.driver.click(self.at(hwnd, MINIMISE_AT).hwnd)
        wait_until(lambda: not self.visible(hwnd), 10, "the window to hide")
        wait_until(lambda: not self.taskbar_button_shown(), 10, "the taskbar button to go")
        self.shot("hidden")
        self.assertTrue(self.tray_icon_shown())
        self.assertTrue(prog.running())
        self.tray_click(1)
        wait_until(lambda: self.visible(hwnd), 10, "the window to come back")
        self.assertEqual(self.driver.winfo(hwnd).rect, rect)
        wait_until(lambda: self.taskbar_button_shown(), 10, "the taskbar button again")
        self.assertEqual(bench.differing_pixels(shown, self.settled_shot("shown-again", hwnd)), 0,
                         "pixels of the window shown again that differ")
        self.driver.click(self.at(hwnd, CLOSE_AT).hwnd)
        self.ends_with_code_0(prog, pid)

    def rect(self, hwnd):
        return self.driver.winfo(hwnd).rect

    def x_window(self, prog):
        """The X window of the reader's main window, named by its caption; wait_moved watches it."""
        out = subprocess.run(["xdotool", "search", "--all", "--pid", str(prog.pid), "--name", f"^{CAPTION}$"],
                             check=True, env=bench.bench_env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=30).stdout.split()
        self.assertEqual(len(out), 1, "one X window of the main window")
        return out[0].decode()

    def x_place(self, xid):
        out = subprocess.run(["xwininfo", "-id", xid], check=True, env=bench.bench_env(), stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30).stdout.decode()
        fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])

    def wait_moved(self, hwnd, origin, by):
        """Until the window stands at origin + by, for Windows and for the X server alike. Wine in a
        virtual desktop places a pointer event by the window's place at the time Wine reads it: an
        event that X made while the window was still on its way would come out shifted by the rest
        of the way. So the pointer takes its next step only once X has the window where it is."""
        expected = (origin[0] + by[0], origin[1] + by[1], origin[2] + by[0], origin[3] + by[1])
        wait_until(lambda: self.rect(hwnd) == expected, 10, f"the window at {expected} (now {self.rect(hwnd)})")
        wait_until(lambda: self.x_place(self.xid) == expected[:2], 10,
                   f"X to place the window at {expected[:2]} (now {self.x_place(self.xid)})")

    # Real pointer moves (xdotool): the driver's SendInput is echoed back late by the X side and
    # makes the cursor jump back and forth.
    def pointer(self, x, y, *then):
        xdotool("mousemove", str(x), str(y), *then)

    def test_header_and_bare_surface_drag_the_window(self):
        self.serve()
        prog, hwnd, pid = self.start_reader()
        self.xid = self.x_window(prog)
        cases = [
            # client point pressed, cursor travel; the window follows every step
            ((400, 50), (60, 40)),    # the header band
            ((150, 70), (-90, -30)),
            ((200, 10), (-40, 25)),   # the bare top band: the system moves the window
        ]
        for point, travel in cases:
            with self.subTest(point=point, travel=travel):
                before = self.rect(hwnd)
                x, y = before[0] + point[0], before[1] + point[1]
                self.pointer(x, y, "mousedown", "1")
                for step in range(1, 5):
                    by = (travel[0] * step // 4, travel[1] * step // 4)
                    self.pointer(x + by[0], y + by[1])
                    self.wait_moved(hwnd, before, by)
                self.pointer(x + travel[0], y + travel[1], "mouseup", "1")
                self.wait_moved(hwnd, before, travel)
        # Released over the header: further moves over it leave the window where it is.
        rect = self.rect(hwnd)
        for dx in (20, 40, 60):
            self.pointer(rect[0] + 300 + dx, rect[1] + 50)
        self.pointer(rect[0] + 300, rect[1] + 10)
        self.pointer(rect[0] + 320, rect[1] + 60)
        self.settled_after_bare_drag(hwnd, rect)
        self.shot("moved", hwnd)
        self.driver.click(self.at(hwnd, CLOSE_AT).hwnd)
        self.ends_with_code_0(prog, pid)

    def settled_after_bare_drag(self, hwnd, expected_before):
        """A system drag on the bare top band by (15, 15): once it has landed, all earlier input has
        been handled, and the window must have stood at expected_before."""
        self.wait_moved(hwnd, expected_before, (0, 0))
        x, y = expected_before[0] + 200, expected_before[1] + 10
        self.pointer(x, y, "mousedown", "1")
        self.pointer(x + 8, y + 8)
        self.wait_moved(hwnd, expected_before, (8, 8))
        self.pointer(x + 15, y + 15)
        self.wait_moved(hwnd, expected_before, (15, 15))
        self.pointer(x + 15, y + 15, "mouseup", "1")
        self.wait_moved(hwnd, expected_before, (15, 15))

    def press_header(self):
        """Starts the reader and presses the left button over the header at (400, 50): (program,
        hwnd, pid, the window's first rectangle, the cursor's x and y)."""
        self.serve()
        prog, hwnd, pid = self.start_reader()
        self.xid = self.x_window(prog)
        w0 = self.rect(hwnd)
        x, y = w0[0] + 400, w0[1] + 50
        self.pointer(x, y, "mousedown", "1")
        return prog, hwnd, pid, w0, x, y

    def test_header_released_elsewhere_keeps_dragging_until_pressed_again(self):
        prog, hwnd, pid, w0, x, y = self.press_header()
        # Straight up onto the bare top band, released there: the header saw no move.
        self.pointer(x, w0[1] + 10, "mouseup", "1")
        # The next move over the header makes up the whole travel since its last move.
        self.pointer(w0[0] + 300, w0[1] + 60)
        self.wait_moved(hwnd, w0, (-100, 10))
        # It follows with no button held ...
        self.pointer(w0[0] + 330, w0[1] + 80)
        self.wait_moved(hwnd, w0, (-70, 30))
        # ... until a press and release over the header.
        self.pointer(w0[0] + 330, w0[1] + 80, "click", "1")
        self.pointer(w0[0] + 360, w0[1] + 90)
        self.pointer(w0[0] + 370, w0[1] + 95)
        moved = (w0[0] - 70, w0[1] + 30, w0[2] - 70, w0[3] + 30)
        self.settled_after_bare_drag(hwnd, moved)
        self.driver.click(self.at(hwnd, CLOSE_AT).hwnd)
        self.ends_with_code_0(prog, pid)

    def test_header_drag_takes_queued_moves_where_they_happened(self):
        prog, hwnd, pid, w0, x, y = self.press_header()
        # While the reader is held still, the pointer drags on by (30, 10), lets go over the header
        # and moves on: the reader handles the first move when the pointer already stands further.
        prog.pause()
        try:
            self.pointer(x + 30, y + 10, "mouseup", "1", "mousemove", str(x + 70), str(y + 15))
        finally:
            prog.resume()
        moved = (w0[0] + 30, w0[1] + 10, w0[2] + 30, w0[3] + 10)
        self.settled_after_bare_drag(hwnd, moved)
        self.driver.click(self.at(hwnd, CLOSE_AT).hwnd)
        self.ends_with_code_0(prog, pid)

    def test_ad_link_opens_only_web_addresses(self):
        server = self.serve()
        # The addresses that open come last: once they are logged, any earlier opening would be too.
        cases = [
            ("", False),
            ("ftp://x", False),
            ("C:\\x.exe", False),
            ("www.example.com", False),
            (f"HTTP://127.0.0.1:{bench.CONTENT_PORT}/AD.html", True),
            (f"{SITE}/ad.html", True),
        ]
        for address, opens in cases:
            with self.subTest(address):
                server.switch(AD_FILE, "bytes", body=address)
                prog, hwnd, pid = self.start_reader()
                self.driver.click_at(self.at(hwnd, AD_LINK_AT).hwnd, 10, 10)
                # The press is handled before the posted click that follows it.
                self.driver.click(self.at(hwnd, CLOSE_AT).hwnd)
                self.ends_with_code_0(prog, pid)
        wanted = [as_opened(a) for a, opens in cases if opens]
        wait_until(lambda: len(self.opened_urls()) >= len(wanted), 15, "the web addresses to open")
        self.assertEqual(self.opened_urls(), wanted)

    def test_ad_link_is_underlined_while_hovered_until_the_pointer_reaches_the_bare_window(self):
        self.serve()
        prog, hwnd, pid = self.start_reader()
        w = self.rect(hwnd)
        link = (w[0] + AD_LINK_AT[0], w[1] + AD_LINK_AT[1], w[0] + AD_LINK_AT[0] + 86, w[1] + AD_LINK_AT[1] + 25)
        caption_width = 5 * 12  # 墨桐轩论坛, 12 pixels a character

        def underline(name):
            return longest_white_run(self.shot(name), link) >= caption_width * 2 // 3

        self.assertFalse(underline("ad-link"))
        self.pointer(link[0] + 20, link[1] + 12)
        wait_until(lambda: underline("ad-link-hovered"), 10, "the underline under the hovered link")
        # Over the header, a control, it stays; over the bare top band it goes.
        self.pointer(link[0] + 20, w[1] + 50)
        self.pointer(w[0] + 200, w[1] + 10)
        wait_until(lambda: not underline("ad-link-left"), 10, "the underline to go")
        self.driver.click(self.at(hwnd, CLOSE_AT).hwnd)
        self.ends_with_code_0(prog, pid)


class NetworkWatchTest(ShellCase):
    def wait_notice(self, pid):
        """The offline notice, once a tick has failed: (hwnd, info)."""
        notice, notice_pid = self.driver.find(NOTICE_CAPTION, timeout=15, cls="MtWindow")
        self.assertEqual(notice_pid, pid)
        return notice, self.driver.winfo(notice)

    def click_notice_button(self, info):
        """A real click in the middle of the notice's 确定 (72 x 24)."""
        left, top = info.client_origin
        xdotool("mousemove", str(left + QUIT_AT[0] + 36), str(top + QUIT_AT[1] + 12), "click", "1")

    def test_failed_test_hides_the_window_and_the_notice_button_ends_the_program(self):
        server = self.serve()
        prog, hwnd, pid = self.start_reader()
        ticks = len(server.probe_requests())
        wait_until(lambda: len(server.probe_requests()) > ticks, 15, "one tick with the network up")
        self.assertTrue(self.visible(hwnd))
        server.probe(False)
        notice, info = self.wait_notice(pid)
        self.assertFalse(self.visible(hwnd))
        left, top = (SCREEN[0] - NOTICE_SIZE[0]) // 2, (SCREEN[1] - NOTICE_SIZE[1]) // 2
        self.assertEqual((info.client_size, info.rect),
                         (NOTICE_SIZE, (left, top, left + NOTICE_SIZE[0], top + NOTICE_SIZE[1])))
        time.sleep(0.3)
        shot = self.shot("offline-notice", notice)
        self.assertGreater(bench.spread(shot, (10, 5, 370, 75)), 0.05, "the notice's words")
        self.assertGreater(bench.spread(shot, (280, 80, 352, 104)), 0.05, "the button's word")
        quit_button = self.at(notice, QUIT_AT)
        self.assertEqual((quit_button.cls, quit_button.text), (b"Button", b""))
        self.driver.click(quit_button.hwnd)
        self.ends_with_code_0(prog, pid)
        self.assertEqual(self.driver.windows(pid), [])

    def test_esc_closes_only_the_notice_and_the_watch_stays_stopped(self):
        server = self.serve()
        prog, hwnd, pid = self.start_reader()
        # Already hidden in the tray: the notice comes all the same.
        self.driver.click(self.at(hwnd, MINIMISE_AT).hwnd)
        wait_until(lambda: not self.visible(hwnd), 10, "the window to hide")
        server.probe(False)
        notice, _ = self.wait_notice(pid)
        # The notice shows first and then disables the others, so this is polled.
        wait_until(lambda: not self.driver.winfo(hwnd).enabled, 10, "the main window disabled under the notice")
        # The network comes back while the notice is open: no tick follows.
        server.probe(True)
        probes = server.probe_requests()
        since = time.monotonic()
        self.driver.keys(notice, VK_ESCAPE)
        wait_until(lambda: self.driver.winfo(notice) is None, 10, "the notice to close")
        self.assertTrue(prog.running())
        self.assertFalse(self.visible(hwnd))
        self.assertTrue(self.tray_icon_shown())
        self.tray_click(1)
        wait_until(lambda: self.visible(hwnd), 10, "the window to come back")
        self.assertTrue(self.driver.winfo(hwnd).enabled)
        time.sleep(max(0.0, 6.0 - (time.monotonic() - since)))
        self.assertEqual(server.probe_requests(), probes)
        self.driver.click(self.at(hwnd, CLOSE_AT).hwnd)
        self.ends_with_code_0(prog, pid)

    def test_notice_system_menu_neither_moves_nor_minimises_it(self):
        # Alt+Space opens the notice's system menu. Its one command is 关闭: the keys of 移动 and
        # 最小化 find nothing, the arrows stay on 关闭, and Return closes the notice where it stood.
        server = self.serve()
        cases = [
            ["m", "Right", "Right", "Down", "Down"],  # 移动(M), then arrows
            ["n"],  # 最小化(N)
        ]
        for keys in cases:
            with self.subTest(keys[0]):
                server.probe(True)
                prog, hwnd, pid = self.start_reader()
                try:
                    server.probe(False)
                    notice, info = self.wait_notice(pid)
                    xdotool("key", "alt+space")
                    wait_until(lambda: self.menus(), 10, "the notice's system menu")
                    self.shot(f"notice-system-menu-{keys[0]}")
                    xdotool("key", *keys, "Return")
                    rects = set()

                    def closed_or_changed():
                        now = self.driver.winfo(notice)
                        if now:
                            rects.add(now.rect)
                        return now is None or now.rect != info.rect

                    wait_until(closed_or_changed, 10, "the notice to close")
                    self.assertLessEqual(rects, {info.rect}, "every place the notice was seen at")
                    self.assertIsNone(self.driver.winfo(notice))
                    self.assertTrue(prog.running())
                finally:
                    prog.end()

    def test_failed_tick_while_a_message_box_waits_opens_the_notice_over_it(self):
        # The tick runs inside the box's wait; the notice takes real clicks over the box still shown.
        server = self.serve()
        cases = [
            # box, its title, the server file that brings it up, and its text
            ("update notice", "版本更新提示", "/kep/tj/sfgx/1.txt", "2"),
            ("rest reminder", "墨桐轩温馨提示", "/kep/tj/wzydcs/1.txt", "1"),
        ]
        for name, title, path, text in cases:
            with self.subTest(name):
                server.clear_switches()
                server.switch(path, "bytes", body=text)
                server.probe(True)
                prog = self.start(self.exe(READER))
                try:
                    if name == "rest reminder":
                        hwnd, pid = self.driver.find(CAPTION, timeout=30)
                        self.driver.click(self.at(hwnd, NEXT_AT).hwnd)
                    box = self.driver.msgbox(30, title)
                    self.assertIsNotNone(box, name)
                    pid = box.pid
                    self.driver.watch(pid)
                    server.probe(False)
                    notice, info = self.wait_notice(pid)
                    self.assertTrue(self.driver.winfo(box.hwnd).visible, f"the {name} under the notice")
                    self.shot(f"notice-over-the-{name.replace(' ', '-')}")
                    self.click_notice_button(info)
                    self.ends_with_code_0(prog, pid)
                finally:
                    prog.end()

    def test_failed_tick_during_the_update_notice_then_esc_lets_start_up_finish_hidden(self):
        server = self.serve({"/kep/tj/sfgx/1.txt": "2"})
        prog = self.start(self.exe(READER))
        box = self.driver.msgbox(30, "版本更新提示")
        self.assertIsNotNone(box, "the update notice")
        pid = box.pid
        self.driver.watch(pid)
        server.probe(False)
        notice, _ = self.wait_notice(pid)
        xdotool("key", "Escape")
        wait_until(lambda: self.driver.winfo(notice) is None, 10, "the notice to close")
        ok = self.driver.control(box.hwnd, cls="Button")
        l, t, r, b = ok.screen_rect
        xdotool("mousemove", str((l + r) // 2), str((t + b) // 2), "click", "1")
        wait_until(lambda: self.driver.msgbox(0.1, "版本更新提示", pid) is None, 10, "the update notice to close")
        hwnd, _ = self.driver.find(CAPTION, cls="MtWindow", visible=False)
        # Start-up ends with the advertisement's caption; the message sent for it is answered once
        # the window would have been shown.
        link = self.at(hwnd, AD_LINK_AT).hwnd
        wait_until(lambda: self.driver.text(link) == gbk(TREE["/kep/tj/guanggao/1.txt"]), 10, "start-up to finish")
        self.assertFalse(self.visible(hwnd), "the watch hid the window")
        self.assertTrue(self.tray_icon_shown())
        self.tray_click(1)
        wait_until(lambda: self.visible(hwnd), 10, "the window to come back")
        self.driver.click(self.at(hwnd, CLOSE_AT).hwnd)
        self.ends_with_code_0(prog, pid)

    def notice_over_the_tray_menu(self, name):
        """The probe goes down while the tray menu is open: the tick runs inside the menu's own loop.
        The notice must close the menu and take the input; only real input (xdotool) shows whether it
        does or the menu still holds the pointer and keys. (program, hwnd, pid, notice, notice info)."""
        server = self.serve()
        prog, hwnd, pid = self.start_reader()
        self.popup()
        server.probe(False)
        notice, info = self.wait_notice(pid)
        wait_until(lambda: not self.menus(), 10, "the tray menu to close under the notice")
        self.shot(name)
        return prog, hwnd, pid, notice, info

    def test_failed_tick_under_the_tray_menu_then_a_click_on_the_button_ends_the_program(self):
        prog, hwnd, pid, notice, info = self.notice_over_the_tray_menu("notice-over-tray-menu")
        self.click_notice_button(info)
        self.ends_with_code_0(prog, pid)

    def test_failed_tick_under_the_tray_menu_then_esc_leaves_the_reader_in_the_tray(self):
        prog, hwnd, pid, notice, _ = self.notice_over_the_tray_menu("notice-over-tray-menu-esc")
        xdotool("key", "Escape")
        wait_until(lambda: self.driver.winfo(notice) is None, 10, "the notice to close")
        self.assertTrue(prog.running())
        self.assertFalse(self.visible(hwnd))
        self.assertTrue(self.tray_icon_shown())
        # The tray works on: its menu opens and closes, its left click brings the window back.
        self.popup()
        xdotool("mousemove", "300", "300", "click", "1")
        wait_until(lambda: not self.menus(), 10, "the menu to close")
        self.tray_click(1)
        wait_until(lambda: self.visible(hwnd), 10, "the window to come back")
        self.driver.click(self.at(hwnd, CLOSE_AT).hwnd)
        self.ends_with_code_0(prog, pid)


if __name__ == "__main__":
    unittest.main()
