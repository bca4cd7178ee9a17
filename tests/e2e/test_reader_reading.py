"""The reader's reading path under wine64: the next-article button, the rendered article and its
title in the header, failed downloads, the rest reminder and the tab switch.

Each test writes its own content tree (GBK) into a temporary folder: make_tree() lays out the
start-up files and, per category, a prefix file pointing at /a/<word>/, a number list and the
article files.
"""
import http.client
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

import bench
from bench import BenchCase, IDOK, gbk, wait_until

READER = bench.READER_EXE
CAPTION = bench.READER_CAPTION
SITE = bench.SITE
WORDS = bench.CATEGORY_WORDS
PHRASE = "闲来无事读美文"
REMINDER_TEXT = gbk("(^.^)看累了，就休息一下吧！")
REMINDER_TITLE = gbk("墨桐轩温馨提示")
MARK = b"<be>"
INDENT = b"\xa1\xa1\xa1\xa1"

NEXT_RECT = (705, 513, 780, 540)
HEADER_RECT = (0, 28, 800, 84)
THEME_BLUE = (106, 186, 223)

EM_GETSEL, EM_SETSEL, EM_GETFIRSTVISIBLELINE, EM_LINESCROLL = 0x00B0, 0x00B1, 0x00CE, 0x00B6


def note(text):
    """Measured figures go to the test output; they are looked at, not asserted."""
    print(f"    {text}", file=sys.stderr, flush=True)


def article(title, *paragraphs):
    return MARK.join([gbk(title)] + [gbk(p) for p in paragraphs])


def make_tree(root, overrides=None, reminder="5"):
    """A full valid content tree; overrides map a path to bytes/str, or None to leave it out.
    Default per category: /kep/<word>/1.txt -> SITE/a/<word>/, list "1,2,3", three articles."""
    files = {
        "/kep/tj/sfgx/1.txt": "1",
        "/kep/tj/tinzhishiyong/1.txt": "1",
        "/kep/tj/wzydcs/1.txt": reminder,
        "/kep/tj/guanggao/1.txt": "墨桐轩论坛",
        "/kep/tj/guanggao/2.txt": f"{SITE}/ad.html",
        "/kep/tj/guanggao/3.txt": "86",
        "/kep/tj/qidonghuayu/1.txt": PHRASE,
        "/kep/tj/index.html": "<html><body>tj</body></html>",
    }
    for t, word in enumerate(WORDS):
        files[f"/kep/{word}/1.txt"] = f"{SITE}/a/{word}/"
        files[f"/kep/{word}/2.txt"] = "1,2,3"
        for n in (1, 2, 3):
            files[f"/a/{word}/{n}.txt"] = article(f"{word}第{n}篇", f"第{t}类第{n}篇的第一段。", "第二段，短短一句。")
    files.update(overrides or {})
    return bench.write_tree(root, files)


def gbk_replace(text, old, new):
    """Every occurrence of old, left to right, matched only at character starts."""
    out, i = bytearray(), 0
    while i < len(text):
        if text.startswith(old, i):
            out += new
            i += len(old)
        else:
            step = 2 if text[i] >= 0x80 and i + 1 < len(text) else 1
            out += text[i:i + step]
            i += step
    return bytes(out)


def expected_view(body):
    """(box text, header text) of a downloaded body."""
    raw = body.split(b"\0", 1)[0]
    end = raw.find(MARK)
    title = raw[:end] if end > 0 else b""
    rendered = gbk_replace(raw, MARK, b"\r\n\r\n" + INDENT)
    return gbk_replace(rendered, title + b"\r\n\r\n", b""), title


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def plain_get_ms(path):
    t0 = time.perf_counter()
    conn = http.client.HTTPConnection("127.0.0.1", bench.CONTENT_PORT, timeout=10)
    try:
        conn.request("GET", path)
        conn.getresponse().read()
    finally:
        conn.close()
    return (time.perf_counter() - t0) * 1000


def pixels(png, width, height):
    """RGB triples of a PNG, row by row."""
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, stdout=subprocess.PIPE,
                         stdin=subprocess.DEVNULL, timeout=30).stdout
    assert len(raw) == width * height * 3, (len(raw), width, height)
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


class ReaderCase(BenchCase):
    def setUp(self):
        super().setUp()
        self.root = tempfile.mkdtemp(prefix="mt-reading-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def start_reader(self, overrides=None, reminder="5", root=None):
        if root:
            self.files = {"/" + os.path.relpath(os.path.join(d, f), root): read_bytes(os.path.join(d, f))
                          for d, _, names in os.walk(root) for f in names}
        else:
            self.files = make_tree(self.root, overrides, reminder)
        self.server = self.start_server(root or self.root)
        self.reader = self.start(self.exe(READER))
        self.hwnd, self.pid = self.driver.find(CAPTION, timeout=60)
        controls = self.driver.children(self.hwnd)

        def one(pred, what):
            found = [c for c in controls if pred(c)]
            self.assertEqual(len(found), 1, what)
            return found[0]

        self.next_button = one(lambda c: c.cls == b"Button" and c.rect == NEXT_RECT, "按钮2")
        self.header = one(lambda c: c.rect == HEADER_RECT, "透明标签7")
        self.tab = one(lambda c: c.cls == b"SysTabControl32", "高级选择夹1")
        # The toolkit numbers controls in the order of the definition: the boxes in tab order.
        self.boxes = [c.hwnd for c in sorted(controls, key=lambda c: c.id)
                      if c.cls == b"Edit" and c.parent == self.hwnd]
        self.assertEqual(len(self.boxes), 10)
        phrase = self.files["/kep/tj/qidonghuayu/1.txt"]
        wait_until(lambda: self.driver.text(self.header.hwnd) == phrase, 30, "the start-up phrase")
        self.startup_requests = len(self.server.requests())

    def article_requests(self):
        """Requests since start-up, the statistics page (loaded by the browser box) left out."""
        return [r for r in self.server.requests()[self.startup_requests:] if not r.startswith("GET /kep/")]

    def button_enabled(self):
        return [c for c in self.driver.children(self.hwnd) if c.hwnd == self.next_button.hwnd][0].enabled

    def shown_boxes(self):
        return [c.hwnd for c in self.driver.children(self.hwnd) if c.cls == b"Edit" and c.visible]

    def visible_box(self):
        shown = self.shown_boxes()
        self.assertEqual(len(shown), 1, "one article box shown")
        return shown[0]

    def click_next(self):
        """One click; returns its article request once it arrived and the button is enabled again."""
        before = len(self.article_requests())
        self.driver.click(self.next_button.hwnd)
        wait_until(lambda: len(self.article_requests()) > before, 30, "the article request")
        wait_until(self.button_enabled, 30, "按钮2 enabled again")
        # The download blocks the reader's thread: this sent message is answered after it.
        self.driver.text(self.header.hwnd)
        new = self.article_requests()[before:]
        self.assertEqual(len(new), 1, f"one request per click: {new}")
        return new[0]

    def select_tab(self, index):
        self.driver.click_tab(self.tab.hwnd, index)
        wait_until(lambda: self.driver.tabs(self.tab.hwnd).cursel == index, 10, f"tab {index}")
        wait_until(lambda: self.shown_boxes() == [self.boxes[index]], 10, f"only the box of tab {index} shown")
        return self.boxes[index]

    def expect_view(self, box, body, what):
        text, title = expected_view(body)
        wait_until(lambda: self.driver.text(box) == text, 10, f"the rendered text of {what}")
        self.assertEqual(self.driver.text(self.header.hwnd), title, what)
        return text, title

    def header_shot(self, name):
        origin = self.driver.winfo(self.hwnd).client_origin
        l, t, r, b = HEADER_RECT
        png = bench.screenshot(os.path.join(self.shot_dir, f"{name}.png"),
                               (origin[0] + l, origin[1] + t, origin[0] + r, origin[1] + b))
        return sum(1 for p in pixels(png, r - l, b - t) if p != THEME_BLUE)


class ReadingTest(ReaderCase):
    def test_click_loads_one_article_as_rendered(self):
        long_body = article("长文", *[f"第{i}段：" + "墨桐轩美文，" * 40 for i in range(400)])
        self.assertGreater(len(long_body), 100_000)
        cases = [
            # (what, list, articles by number, switched bodies)
            ("three items", "1,2,3", None, {}),
            ("starts with the mark", "7", {7: MARK + gbk("第一段") + MARK + gbk("第二段\r\n\r\n尾")}, {}),
            ("no mark", "8", {8: gbk("没有标记\r\n\r\n的一篇\r\n文章")}, {}),
            ("title ends with a line break", "9", {9: gbk("标题\r\n") + MARK + gbk("正文\r\n\r\n标题\r\n") + MARK + gbk("二")}, {}),
            ("capitals and title at a paragraph end", "4", {4: article("甲", "一<BE>二甲", "三")}, {}),
            ("NUL byte in the body", "5", None, {5: gbk("题") + MARK + gbk("前半") + b"\0" + gbk("后半")}),
            ("long article", "6", {6: long_body}, {}),
            ("error page", "404", None, {}),
        ]
        overrides = {}
        for t, (_, numbers, bodies, _) in enumerate(cases):
            overrides[f"/kep/{WORDS[t]}/2.txt"] = numbers
            for n, body in (bodies or {}).items():
                overrides[f"/a/{WORDS[t]}/{n}.txt"] = body
        self.start_reader(overrides)
        for t, (what, numbers, _, switched) in enumerate(cases):
            for n, body in switched.items():
                self.server.switch(f"/a/{WORDS[t]}/{n}.txt", "bytes", body=body)
        for t, (what, numbers, _, switched) in enumerate(cases):
            with self.subTest(what):
                box = self.select_tab(t) if t else self.visible_box()
                if t == 0:
                    self.assertEqual(self.driver.text(box), b"")
                request = self.click_next()
                paths = {f"GET /a/{WORDS[t]}/{n}.txt" for n in numbers.split(",")}
                self.assertIn(request, paths)
                path = request.split(" ", 1)[1]
                if numbers == "404":
                    conn = http.client.HTTPConnection("127.0.0.1", bench.CONTENT_PORT, timeout=10)
                    conn.request("GET", path)
                    body = conn.getresponse().read()
                    conn.close()
                else:
                    body = switched.get(int(path.rsplit("/", 1)[1][:-4])) or self.files[path]
                text, title = self.expect_view(box, body, what)
                if what == "three items":
                    self.assertTrue(text.startswith(INDENT) and b"\r\n\r\n" + INDENT in text)
                    self.assertGreater(self.header_shot("header-title"), 200, "the title is drawn")
                    self.shot("article", self.hwnd)
                if what == "starts with the mark":
                    self.assertEqual(title, b"")
                    self.assertEqual(self.header_shot("header-empty"), 0, "an empty header is flat blue")

    def test_failed_download_empties_box_and_header(self):
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))
        self.addCleanup(closed.close)
        port = closed.getsockname()[1]
        # Tab 1's prefix points at a port where nobody listens.
        self.start_reader({"/kep/aqmw/1.txt": f"http://127.0.0.1:{port}/a/aqmw/"})
        for n in (1, 2, 3):
            self.server.switch(f"/a/qgmw/{n}.txt", "close", times=1)

        box0 = self.visible_box()
        request = self.click_next()
        self.assertIn(request, {f"GET /a/qgmw/{n}.txt" for n in (1, 2, 3)})
        self.server.clear_switches()
        self.assertEqual(self.driver.text(box0), b"")
        self.assertEqual(self.driver.text(self.header.hwnd), b"")

        # A good article first, then the failing click on the same tab empties both again.
        request = self.click_next()
        self.expect_view(box0, self.files[request.split(" ", 1)[1]], "a good article")
        for n in (1, 2, 3):
            self.server.switch(f"/a/qgmw/{n}.txt", "close")
        self.click_next()
        wait_until(lambda: self.driver.text(box0) == b"", 10, "the box emptied")
        self.assertEqual(self.driver.text(self.header.hwnd), b"")

        box1 = self.select_tab(1)
        before = len(self.server.requests())
        t0 = time.monotonic()
        self.driver.click(self.next_button.hwnd)
        wait_until(self.button_enabled, 30, "按钮2 enabled again")
        self.assertEqual(self.driver.text(box1), b"")
        self.assertEqual(self.driver.text(self.header.hwnd), b"")
        note(f"click to a refused port done after {(time.monotonic() - t0) * 1000:.0f} ms")
        self.assertEqual(self.server.requests()[before:], [])

    def test_a_query_waits_while_the_reader_downloads(self):
        self.start_reader()
        for n in (1, 2, 3):
            path = f"/a/qgmw/{n}.txt"
            self.server.switch(path, "bytes", body=self.files[path], delay_ms=5000, times=1)
        self.driver.click(self.next_button.hwnd)
        wait_until(self.article_requests, 30, "the article request")
        # The download holds the reader's thread: a message sent to one of its windows gets no
        # answer until it is done, and a wait asks again.
        with self.assertRaises(bench.DriverBusy):
            self.driver.tabs(self.tab.hwnd)
        self.assertEqual(wait_until(lambda: self.driver.tabs(self.tab.hwnd), 15, "the tab control").cursel, 0)
        self.expect_view(self.boxes[0], self.files[self.article_requests()[0].split(" ", 1)[1]], "the article")

    def test_reminder_on_the_third_click_only(self):
        self.start_reader(reminder="3")
        for n in (1, 2, 3):
            self.server.switch(f"/a/qgmw/{n}.txt", "close", times=1)  # failed downloads count too
        for click in range(1, 6):
            with self.subTest(click=click):
                self.click_next()
                box = self.driver.msgbox(10 if click == 3 else 1.0, REMINDER_TITLE, self.pid)
                if click != 3:
                    self.assertIsNone(box, f"no reminder on click {click}")
                    continue
                self.assertIsNotNone(box, "the reminder on click 3")
                self.assertEqual((box.caption, box.text), (REMINDER_TITLE, REMINDER_TEXT))
                self.assertEqual(set(box.buttons), {IDOK})
                self.shot("reminder")
                self.driver.press(box.hwnd, IDOK)
                wait_until(lambda: self.driver.winfo(box.hwnd) is None, 10, "the reminder to close")

    def test_tab_switch_restores_titles_and_tops(self):
        long = {f"/a/{w}/{n}.txt": article(f"{w}长文{n}", *[f"第{i}段。" + "一段文字，" * 30 for i in range(60)])
                for w in WORDS[:2] for n in (1, 2, 3)}
        self.start_reader(long)
        box0 = self.visible_box()
        path0 = self.click_next().split(" ", 1)[1]
        text0, title0 = self.expect_view(box0, self.files[path0], "tab 0")

        def scroll_and_select(box):
            # Wine's EM_SETSEL scrolls the caret into view: select first, then scroll.
            self.driver.send(box, EM_SETSEL, 3000, 3020)
            self.driver.send(box, EM_LINESCROLL, 0, 20)
            self.assertEqual(self.driver.send(box, EM_GETSEL), 3000 | 3020 << 16)
            self.assertGreater(self.driver.send(box, EM_GETFIRSTVISIBLELINE), 0)

        def at_top(box, what):
            self.assertEqual(self.driver.send(box, EM_GETFIRSTVISIBLELINE), 0, what)
            self.assertEqual(self.driver.send(box, EM_GETSEL), 0, what)

        scroll_and_select(box0)
        box1 = self.select_tab(1)
        wait_until(lambda: self.driver.text(self.header.hwnd) == b"", 10, "an empty header for tab 1")
        self.assertEqual(self.driver.text(box1), b"")
        path1 = self.click_next().split(" ", 1)[1]
        text1, title1 = self.expect_view(box1, self.files[path1], "tab 1")
        scroll_and_select(box1)
        requests = len(self.server.requests())

        steps = [(0, box0, text0, title0, box1, text1), (1, box1, text1, title1, box0, text0),
                 (0, box0, text0, title0, box1, text1)]
        for index, shown, text, title, other, other_text in steps:
            with self.subTest(tab=index):
                self.assertEqual(self.select_tab(index), shown)
                wait_until(lambda: self.driver.text(self.header.hwnd) == title, 10, f"the title of tab {index}")
                self.assertEqual(self.driver.text(shown), text)
                self.assertEqual(self.driver.text(other), other_text)
                at_top(shown, f"tab {index} shown from the top")
                at_top(other, "the other tab rebuilt")
                for t, box in enumerate(self.boxes):
                    if t > 1:
                        self.assertEqual(self.driver.text(box), b"")
        self.shot("after-switches", self.hwnd)
        self.assertEqual(self.server.requests()[requests:], [], "a switch downloads nothing")

    def test_demo_essays(self):
        demo = os.path.join(bench.REPO, "demo")
        self.start_reader(root=demo)
        for t in (0, 1):
            with self.subTest(tab=t):
                box = self.select_tab(t) if t else self.visible_box()
                request = self.click_next()
                prefix = self.files[f"/kep/{WORDS[t]}/1.txt"].decode("ascii")
                numbers = self.files[f"/kep/{WORDS[t]}/2.txt"].decode("ascii").split(",")
                self.assertIn(request, {"GET " + prefix[len(SITE):] + n + ".txt" for n in numbers})
                self.expect_view(box, self.files[request.split(" ", 1)[1]], f"a demo essay of tab {t}")
                self.shot(f"demo-tab{t}", self.hwnd)

    def test_click_time_beside_a_plain_request(self):
        self.start_reader({"/kep/qgmw/2.txt": "1"})
        box = self.visible_box()
        # A real click at the button's place: nothing may lie above it.
        l, t, r, b = self.next_button.screen_rect
        bench.xclick((l + r) // 2, (t + b) // 2)
        wait_until(lambda: self.article_requests() == ["GET /a/qgmw/1.txt"], 30, "the request of a real click")
        self.expect_view(box, self.files["/a/qgmw/1.txt"], "a real click")
        clicks, plain = [], []
        for _ in range(5):
            self.driver.set_text(box, b"")
            t0 = time.perf_counter()
            self.driver.click(self.next_button.hwnd)
            wait_until(lambda: self.driver.text(box), 30, "the article shown", interval=0.005)
            clicks.append((time.perf_counter() - t0) * 1000)
            wait_until(self.button_enabled, 30, "按钮2 enabled again")
            plain.append(plain_get_ms("/a/qgmw/1.txt"))
        self.assertEqual(self.article_requests(), ["GET /a/qgmw/1.txt"] * 11)  # the plain GETs too
        note(f"click to article shown: median {statistics.median(clicks):.0f} ms "
             f"(min {min(clicks):.0f}, max {max(clicks):.0f}; 56 x 3 event pumps and one GET)")
        note(f"plain GET of the article: median {statistics.median(plain):.1f} ms "
             f"(min {min(plain):.1f}, max {max(plain):.1f})")


if __name__ == "__main__":
    unittest.main()
