"""The reader's start-up under wine64: single instance, network test, the 27 configuration files,
what the window shows once it opens, the article boxes' filter and the window's look.

Each test serves a small tree written from TREE (GBK bytes) with its own overrides.
"""
import http.client
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

import bench
from bench import gbk, wait_until

SITE = bench.SITE
READER = bench.READER_EXE
CAPTION = bench.READER_CAPTION
NOTICE_TITLE = "墨桐轩温馨提示"
ALREADY_RUNNING = "o(︶︿︶)o墨桐轩美文正在运行中...\r\n请不要重复运行！"
OFFLINE = "o(╯□╰)o网络未连接，您不能欣赏到好美文啦，请检查网络后重试！"
UPDATE_TITLE = "版本更新提示"
UPDATE_NOTICE = "墨桐轩美文已有新版本更新！请登入墨桐轩官方网站进行下载。"

WORDS = bench.CATEGORY_WORDS
TAB_CAPTIONS = ["情感美文", "爱情美文", "伤感美文", "励志美文", "经典日志", "情感故事", "友情美文",
                "抒情散文", "心情随笔", "生活随笔"]
STARTUP_FILES = ["/kep/tj/sfgx/1.txt", "/kep/tj/tinzhishiyong/1.txt", "/kep/tj/wzydcs/1.txt",
                 "/kep/tj/guanggao/1.txt", "/kep/tj/guanggao/2.txt", "/kep/tj/guanggao/3.txt",
                 "/kep/tj/qidonghuayu/1.txt"]
STARTUP_REQUESTS = ([f"GET {p}" for p in STARTUP_FILES] + [f"GET /kep/{w}/2.txt" for w in WORDS] +
                    [f"GET /kep/{w}/1.txt" for w in WORDS])
STATISTICS_REQUEST = "GET /kep/tj/"
AD_WIDTH = "/kep/tj/guanggao/3.txt"
PHRASE = "闲来无事读美文，一杯清茶伴书香"
AD_CAPTION = "墨桐轩论坛"

TREE = {
    "/kep/tj/sfgx/1.txt": "1",
    "/kep/tj/tinzhishiyong/1.txt": "1",
    "/kep/tj/wzydcs/1.txt": "5",
    "/kep/tj/guanggao/1.txt": AD_CAPTION,
    "/kep/tj/guanggao/2.txt": f"{SITE}/ad.html",
    AD_WIDTH: "86",
    "/kep/tj/qidonghuayu/1.txt": PHRASE,
    **{f"/kep/{w}/2.txt": "1,2" for w in WORDS},
    **{f"/kep/{w}/1.txt": f"{SITE}/zvkpt/{w}/" for w in WORDS},
    **{f"/zvkpt/{w}/{n}.txt": f"{w}第{n}篇<be>第一段落的文字，足够选中几个字。<be>第二段落。"
       for w in WORDS for n in (1, 2)},
}

THEME_BLUE = (106, 186, 223)
HEADER = (0, 28, 800, 84)  # 透明标签7
AD_LINK_AT = (530, 3)  # 透明标签12
NEXT_AT = (705, 513)  # 按钮2, 75 x 27
NEXT_SIZE = (75, 27)
ARTICLE_SIZE = (794, 428)

WM_COPY = 0x301
WM_GETTEXTLENGTH = 0x0E
EM_GETSEL, EM_SETSEL = 0xB0, 0xB1
VK_ESCAPE, VK_RIGHT, VK_C = 0x1B, 0x27, 0x43
SHIFT_DOWN, SHIFT_UP, CTRL_DOWN, CTRL_UP = "+10", "-10", "+11", "-11"


def note(text):
    """Measured figures go to the test output; they are looked at, not asserted."""
    print(f"    {text}", file=sys.stderr, flush=True)


def write_tree(root, overrides=None):
    """The full valid tree, with overrides (path -> text or bytes; None leaves the file out)."""
    bench.write_tree(root, dict(TREE, **(overrides or {})))
    return root


def selection(value):
    return value & 0xFFFF, (value >> 16) & 0xFFFF


def mean_colour(png_path, rect):
    l, t, r, b = rect
    out = subprocess.run(["convert", png_path, "-crop", f"{r - l}x{b - t}+{l}+{t}", "+repage", "-resize", "1x1!",
                          "-format", "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "info:"],
                         check=True, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout
    return tuple(int(v) for v in out.decode().split(","))


def colour_at(png_path, x, y):
    return mean_colour(png_path, (x, y, x + 1, y + 1))


def white_share(png_path, rect):
    """The share of near-white pixels in a part of a screenshot."""
    l, t, r, b = rect
    out = subprocess.run(["convert", png_path, "-crop", f"{r - l}x{b - t}+{l}+{t}", "+repage", "-fuzz", "12%",
                          "-fill", "black", "+opaque", "white", "-fill", "white", "-opaque", "white",
                          "-colorspace", "gray", "-format", "%[fx:mean]", "info:"],
                         check=True, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout
    return float(out.decode())


def off_picture(png_path, left_top, asset):
    """Normalised RMSE between a picture of assets/reader and the same-sized part of a screenshot at left_top."""
    crop = png_path + ".crop.png"
    picture = os.path.join(bench.REPO, "assets", "reader", asset)
    w, h = NEXT_SIZE
    subprocess.run(["convert", png_path, "-crop", f"{w}x{h}+{left_top[0]}+{left_top[1]}", "+repage", crop],
                   check=True, stdin=subprocess.DEVNULL)
    # compare exits 1 when the pictures differ; the figure goes to stderr as "abs (normalised)".
    out = subprocess.run(["compare", "-metric", "RMSE", crop, picture, "null:"], stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE).stderr.decode()
    os.remove(crop)
    return float(out.split("(")[1].split(")")[0])


def close_to(actual, expected, tolerance):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class ReaderCase(bench.BenchCase):
    def setUp(self):
        super().setUp()
        # The pointer away from the reader, so that no picture button starts hovered.
        self.driver.mouse(1010, 10, "move")
        self.root = tempfile.mkdtemp(prefix="mt-startup-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def serve(self, overrides=None, probe_up=True):
        write_tree(self.root, overrides)
        return self.start_server(self.root, probe_up)

    def start_reader(self, exe=None, name=None):
        """Starts the reader; (program, hwnd, Windows pid) once its window is shown."""
        prog = self.start(exe or self.exe(READER), name=name)
        hwnd, pid = self.driver.find(CAPTION, timeout=30)
        self.driver.watch(pid)
        return prog, hwnd, pid

    def controls(self, hwnd):
        return self.driver.children(hwnd)

    def at(self, hwnd, left_top, cls=None):
        for c in self.controls(hwnd):
            if c.rect[:2] == left_top and (cls is None or c.cls.lower() == cls.lower()):
                return c
        raise AssertionError(f"no control at {left_top} ({cls})")

    def article_boxes(self, hwnd):
        boxes = [c for c in self.controls(hwnd)
                 if c.cls.lower() == b"edit" and (c.rect[2] - c.rect[0], c.rect[3] - c.rect[1]) == ARTICLE_SIZE]
        self.assertEqual(len(boxes), 10, "one article box per tab")
        return boxes

    def tab_control(self, hwnd):
        return next(c for c in self.controls(hwnd) if c.cls == b"SysTabControl32")

    def width(self, control):
        return control.rect[2] - control.rect[0]

    def close_reader(self, hwnd, pid):
        self.driver.close_window(hwnd)
        self.assertEqual(self.driver.wait_exit(pid, 20), 0)

    def visible_boxes(self, pid):
        return [w for w in self.driver.windows(pid) if w.cls == b"#32770" and w.visible]


class StartupRequestsTest(ReaderCase):
    def test_configuration_requests_and_what_the_window_shows(self):
        server = self.serve()
        t0 = time.monotonic()
        self.start(self.exe(READER))
        hwnd, pid = self.driver.find(CAPTION, timeout=30)
        shown_s = time.monotonic() - t0
        self.driver.watch(pid)

        wait_until(lambda: STATISTICS_REQUEST in server.requests(), 15, "the statistics page")
        log = server.requests()
        self.assertEqual(log.count(STATISTICS_REQUEST), 1, log)
        self.assertEqual([r for r in log if r != STATISTICS_REQUEST], STARTUP_REQUESTS)

        self.assertEqual(self.driver.text(self.at(hwnd, HEADER[:2]).hwnd), gbk(PHRASE))
        ad = self.at(hwnd, AD_LINK_AT)
        self.assertEqual((self.width(ad), self.driver.text(ad.hwnd)), (86, gbk(AD_CAPTION)))
        tabs = self.driver.tabs(self.tab_control(hwnd).hwnd)
        self.assertEqual((tabs.count, tabs.cursel), (10, 0))
        self.assertEqual([t.text for t in tabs.items], [gbk(c) for c in TAB_CAPTIONS])
        for box in self.article_boxes(hwnd):
            self.assertEqual(self.driver.send(box.hwnd, WM_GETTEXTLENGTH), 0, "no article at start")
        next_button = self.at(hwnd, NEXT_AT)
        self.assertTrue(next_button.enabled)
        self.assertEqual(self.visible_boxes(pid), [])

        # A plain client's one request to the same server, against the reader's 27 and its start.
        times = []
        for _ in range(27):
            start = time.monotonic()
            conn = http.client.HTTPConnection("127.0.0.1", bench.CONTENT_PORT, timeout=10)
            conn.request("GET", STARTUP_FILES[0])
            conn.getresponse().read()
            conn.close()
            times.append(time.monotonic() - start)
        one = statistics.median(times)
        note(f"reader start to window shown: {shown_s * 1000:.0f} ms; "
             f"27 x one plain request (median {one * 1000:.2f} ms): {27 * one * 1000:.1f} ms")
        self.close_reader(hwnd, pid)

    def test_offline_at_start_says_so_and_ends(self):
        server = self.serve(probe_up=False)
        prog = self.start(self.exe(READER))
        box = self.driver.msgbox(30, NOTICE_TITLE)
        self.assertIsNotNone(box, "the offline message")
        self.assertEqual((box.text, list(box.buttons)), (gbk(OFFLINE), [bench.IDOK]))
        self.assertFalse(any(w.visible and w.caption == gbk(CAPTION) for w in self.driver.windows(box.pid)))
        self.driver.watch(box.pid)
        self.driver.press(box.hwnd, bench.IDOK)
        self.assertEqual(self.driver.wait_exit(box.pid, 30), 0)
        self.assertEqual(prog.wait(15), 0)
        self.assertFalse(self.driver.windows(box.pid), "no window stays open")
        # The probe page is not the content server: the configuration was still fetched.
        self.assertEqual([r for r in server.requests() if r != STATISTICS_REQUEST], STARTUP_REQUESTS)


class SingleInstanceTest(ReaderCase):
    def refused(self, server):
        """A further reader start: the already-running message, exit code 0 after OK, no request."""
        before = server.requests()
        second = self.start(self.exe(READER), name="second")
        box = self.driver.msgbox(30, NOTICE_TITLE)
        self.assertIsNotNone(box, "the already-running message")
        self.assertEqual((box.text, list(box.buttons)), (gbk(ALREADY_RUNNING), [bench.IDOK]))
        self.driver.watch(box.pid)
        self.driver.press(box.hwnd, bench.IDOK)
        self.assertEqual(self.driver.wait_exit(box.pid, 20), 0)
        self.assertEqual(second.wait(15), 0)
        self.assertEqual(server.requests(), before)
        return box.pid

    def test_second_start_while_the_reader_runs(self):
        server = self.serve()
        _, hwnd, pid = self.start_reader()
        wait_until(lambda: STATISTICS_REQUEST in server.requests(), 15, "the first start's requests")
        self.assertNotEqual(self.refused(server), pid)
        info = self.driver.winfo(hwnd)
        self.assertTrue(info and info.visible, "the running reader is not affected")
        self.close_reader(hwnd, pid)

    def test_other_programs_that_count_as_a_running_reader(self):
        server = self.serve()
        probe = self.exe("tests/e2e/net_probe.exe")
        for name in ["x墨桐轩美文.exe", "墨桐轩美文.EXE"]:
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="mt-other-")
                self.addCleanup(shutil.rmtree, folder, True)
                exe = os.path.join(folder, name)
                shutil.copy(probe, exe)
                other = self.start(exe, ["pause", "60000"], name="other")
                wait_until(lambda: any(p[2] == gbk(name) for p in self.driver.ps()), 15, f"{name} to run")
                self.refused(server)
                self.assertTrue(other.running())
                other.end()
                wait_until(lambda: all(p[2] != gbk(name) for p in self.driver.ps()), 15, f"{name} to end")
        self.assertEqual(server.requests(), [])


class RemoteConfigTest(ReaderCase):
    def test_update_flag_shows_the_notice_only_for_exactly_2(self):
        server = self.serve()
        for flag, notice in [("2", True), ("2\r\n", False), (" 2", False)]:
            with self.subTest(repr(flag)):
                server.switch("/kep/tj/sfgx/1.txt", "bytes", body=flag)
                prog = self.start(self.exe(READER))
                if notice:
                    box = self.driver.msgbox(30, UPDATE_TITLE)
                    self.assertIsNotNone(box, "the update notice")
                    self.assertEqual((box.text, list(box.buttons)), (gbk(UPDATE_NOTICE), [bench.IDOK]))
                    self.assertFalse(any(w.visible and w.caption == gbk(CAPTION)
                                         for w in self.driver.windows(box.pid)), "shown after the notice")
                    self.driver.press(box.hwnd, bench.IDOK)
                hwnd, pid = self.driver.find(CAPTION, timeout=30)
                self.driver.watch(pid)
                # The notice comes before the window is shown: none now means none at all.
                self.assertEqual(self.visible_boxes(pid), [])
                self.close_reader(hwnd, pid)
                prog.wait(15)

    def test_stop_flag_2_disables_the_next_button(self):
        self.serve({"/kep/tj/tinzhishiyong/1.txt": "2"})
        _, hwnd, pid = self.start_reader()
        button = self.at(hwnd, NEXT_AT)
        self.assertFalse(button.enabled)
        origin = self.driver.winfo(hwnd).client_origin
        at = (origin[0] + NEXT_AT[0], origin[1] + NEXT_AT[1])
        wait_until(lambda: off_picture(self.shot("stopped"), at, "next_hover.jpg") < 0.03, 10,
                   "the disabled picture")
        self.close_reader(hwnd, pid)

    def test_advertisement_width(self):
        server = self.serve()
        cases = [("86", 86), ("86.9", 86), ("８６", 86), ("abc", 0), (None, 0)]
        for content, width in cases:
            with self.subTest(content):
                if content is None:
                    server.switch(AD_WIDTH, "close")
                else:
                    write_tree(self.root, {AD_WIDTH: content})
                prog = self.start(self.exe(READER))
                hwnd, pid = self.driver.find(CAPTION, timeout=30)
                self.driver.watch(pid)
                self.assertEqual(self.width(self.at(hwnd, AD_LINK_AT)), width)
                self.close_reader(hwnd, pid)
                prog.wait(15)


class ArticleBoxTest(ReaderCase):
    def test_boxes_refuse_menu_and_copy_but_select_and_esc_ends(self):
        self.serve()
        prog, hwnd, pid = self.start_reader()
        self.driver.click(self.at(hwnd, NEXT_AT).hwnd)
        box = next(b for b in self.article_boxes(hwnd) if b.visible)  # the first tab's
        wait_until(lambda: self.driver.send(box.hwnd, WM_GETTEXTLENGTH) > 20, 30, "the first article")

        # Focus in the box, text selected from the keyboard.
        self.driver.call("focus", hwnd)
        self.driver.send(box.hwnd, EM_SETSEL, 3, 9)
        self.driver.click_at(box.hwnd, 20, 20)
        wait_until(lambda: selection(self.driver.send(box.hwnd, EM_GETSEL)) != (3, 9), 10, "the click in the box")
        self.driver.send(box.hwnd, EM_SETSEL, 0, 6)
        self.assertEqual(selection(self.driver.send(box.hwnd, EM_GETSEL)), (0, 6))

        marker = "剪贴板原样"
        self.driver.clip_set(marker)
        self.driver.keys(hwnd, CTRL_DOWN, VK_C, CTRL_UP, use_input=True)
        # Keys arrive in order: once Shift+Right has moved the selection, Ctrl+C was handled.
        self.driver.keys(hwnd, SHIFT_DOWN, VK_RIGHT, SHIFT_UP, use_input=True)
        wait_until(lambda: selection(self.driver.send(box.hwnd, EM_GETSEL)) == (0, 7), 10,
                   "Shift+Right to extend the selection")
        self.assertEqual(self.driver.send(box.hwnd, WM_COPY), 0)
        self.assertEqual(self.driver.clip_get(), gbk(marker))

        # A right click opens no menu (Wine's edit control shows one from WM_CONTEXTMENU).
        sx, sy = box.screen_rect[0] + 60, box.screen_rect[1] + 60
        env = bench.bench_env()
        subprocess.run(["xdotool", "mousemove", str(sx), str(sy), "click", "3"], check=True, env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        end = time.monotonic() + 2.0
        while time.monotonic() < end:
            menus = [w for w in self.driver.windows() if w.cls == b"#32768" and w.visible]
            self.assertEqual(menus, [], "a popup menu opened")
            time.sleep(0.1)

        # A mouse drag still selects: a real pointer's, as the box captures the mouse while it is
        # held (SendInput moves reach X late, and the cursor may jump back to where it went down).
        self.driver.send(box.hwnd, EM_SETSEL, 0, 0)
        subprocess.run(["xdotool", "mousemove", str(box.screen_rect[0] + 8), str(box.screen_rect[1] + 12),
                        "mousedown", "1", "mousemove", str(box.screen_rect[0] + 160), str(box.screen_rect[1] + 12),
                        "mouseup", "1"], check=True, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10)
        wait_until(lambda: (lambda s: s[1] > s[0])(selection(self.driver.send(box.hwnd, EM_GETSEL))), 10,
                   "a selection made by dragging")
        self.assertEqual(self.driver.clip_get(), gbk(marker))

        self.driver.keys(box.hwnd, VK_ESCAPE)
        self.assertEqual(self.driver.wait_exit(pid, 20), 0)
        self.assertEqual(prog.wait(15), 0)


class LookTest(ReaderCase):
    def test_main_window_layout(self):
        self.serve()
        _, hwnd, pid = self.start_reader()
        info = self.driver.winfo(hwnd)
        self.assertEqual(info.client_size, (800, 545))
        # Window rectangle = client area (no frame): screenshot pixels are client coordinates.
        self.assertEqual(info.rect[:2], info.client_origin)
        tab_items = self.driver.tabs(self.tab_control(hwnd).hwnd).items

        def drawn():
            shot = self.shot("main-window", hwnd)
            return shot if off_picture(shot, NEXT_AT, "next.jpg") < 0.03 else None

        # 按钮2 shows its own picture, above the tab control and its page.
        shot = wait_until(drawn, 10, "the next-article button drawn above the tab page")
        for what, rect, share in [
            ("product name", (4, 2, 112, 24), 0.05),
            ("minimise bar", (740, 0, 765, 25), 0.02),
            ("close cross", (765, 0, 790, 25), 0.04),
            ("advertisement caption", (530, 3, 616, 28), 0.03),
            ("start-up phrase", HEADER, 0.03),
        ]:
            with self.subTest(what):
                self.assertGreater(white_share(shot, rect), share)
        for what, x, y in [("top band", 300, 10), ("header band", 20, 50), ("below the title", 130, 12),
                           ("button ground", 741, 1), ("article area", 400, 300), ("article area", 30, 500)]:
            with self.subTest(what):
                self.assertTrue(close_to(colour_at(shot, x, y), THEME_BLUE, 4), (x, y, colour_at(shot, x, y)))
        # Every tab caption is drawn inside its tab.
        for item in tab_items:
            l, t, r, b = item.rect
            rect = (3 + l + 2, 80 + t + 2, 3 + r - 2, 80 + b - 2)
            with self.subTest(tab=item.index):
                self.assertGreater(bench.spread(shot, rect), 0.05, "a flat tab shows no caption")
        self.close_reader(hwnd, pid)


if __name__ == "__main__":
    unittest.main()
