"""The Win32 window toolkit under Wine, through its test program tests/e2e/toolkit_app.

The program's handlers write what happened as lines into the off-window edit box 日志 of window A
(工具箱甲); counters live in further off-window boxes. Colours sampled below are those that
toolkit_app/make_pictures.sh paints.
"""
import os
import subprocess
import time
import unittest

import bench
from bench import wait_until

SCREEN = (1024, 768)
THEME_BLUE = (106, 186, 223)
BM_GETCHECK = 0xF0
VK_ESCAPE = 0x1B
GWLP_WNDPROC = -4
EM_SETSEL = 0xB1
WM_COPY = 0x301

# Window A's off-window boxes, by their place in the window (left, top).
LOG_BOX = (600, 0)
TICKS_BOX = (600, 210)
LABEL_MOVES_BOX = (600, 240)
WINDOW_MOVES_BOX = (600, 270)


def colour_at(png_path, x, y):
    out = subprocess.run(["convert", png_path, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],"
                          f"%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:"],
                         check=True, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout
    return tuple(int(v) for v in out.decode().split(","))


def close_to(actual, expected, tolerance):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class ToolkitCase(bench.BenchCase):
    def setUp(self):
        super().setUp()
        # The pointer away from every window, so that no picture button starts hovered.
        self.driver.mouse(1000, 20, "move")
        self.app = self.start(self.exe("tests/e2e/toolkit_app/toolkit_app.exe"))
        self.a, self.pid = self.driver.find("工具箱甲")
        self.driver.watch(self.pid)
        wait_until(lambda: "编辑框过程相同" in self.log_text(), 10, "the Created handler")

    # Window A's controls
    def child(self, hwnd=None, text=None, at=None, cls=None):
        for c in self.driver.children(hwnd or self.a):
            if text is not None and c.text != bench.gbk(text):
                continue
            if at is not None and c.rect[:2] != at:
                continue
            if cls is not None and c.cls != bench.gbk(cls):
                continue
            return c
        raise AssertionError(f"no control text={text!r} at={at} cls={cls}")

    def log_text(self):
        return self.driver.text(self.child(at=LOG_BOX).hwnd).decode("gbk")

    def log(self):
        return self.log_text().splitlines()

    def wait_log(self, line, timeout=10.0):
        return wait_until(lambda: line in self.log(), timeout, f"log line {line!r}")

    def sync(self):
        """Every message posted so far has been handled once the picture-faced button answers."""
        before = self.log().count("图片按钮 单击")
        self.driver.click(self.child(at=(385, 190)).hwnd)
        wait_until(lambda: self.log().count("图片按钮 单击") > before, 10, "the sync click")

    def number_in(self, at):
        return int(self.driver.text(self.child(at=at).hwnd) or b"0")

    def window_exists(self, caption):
        return any(w.caption == bench.gbk(caption) for w in self.driver.windows(self.pid))

    def shot_window(self, name, hwnd):
        info = self.driver.winfo(hwnd)
        path = self.shot(name)
        return path, info.client_origin

    def open_c(self):
        self.driver.click(self.child(text="开窗").hwnd)
        c, _ = self.driver.find("工具箱丙")
        self.wait_log("开窗 1")
        return c


class WindowsTest(ToolkitCase):
    def test_borderless_windows_are_centred_at_their_client_size(self):
        self.driver.click(self.child(text="开窗").hwnd)
        self.driver.find("工具箱丙")
        self.driver.click(self.child(text="模态").hwnd)
        self.driver.find("工具箱乙")
        for caption, size in [("工具箱甲", (480, 240)), ("工具箱乙", (200, 100)),
                              ("工具箱丙", (240, 120))]:
            with self.subTest(caption):
                hwnd, _ = self.driver.find(caption)
                info = self.driver.winfo(hwnd)
                self.assertEqual(info.client_size, size)
                left, top = (SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2
                # No frame, no caption bar: the window rectangle is the client area.
                self.assertEqual(info.rect, (left, top, left + size[0], top + size[1]))
                self.assertEqual(info.client_origin, (left, top))

    def test_pictures_and_colours_are_drawn(self):
        c = self.open_c()
        time.sleep(0.3)
        first = self.shot("windows-a-c")
        self.driver.click(self.child(text="模态").hwnd)
        b, _ = self.driver.find("工具箱乙")
        time.sleep(0.3)
        second = self.shot("windows-a-c-b")
        # Points that the windows opened later do not cover.
        cases = [
            # screenshot, window, client point, colour, tolerance
            (first, self.a, (5, 45), (220, 40, 40), 2),      # stretched background, 4 quadrants
            (first, self.a, (475, 45), (40, 180, 60), 2),
            (first, self.a, (5, 230), (40, 60, 200), 2),
            (first, self.a, (470, 230), (230, 200, 40), 2),
            (first, self.a, (40, 22), (128, 0, 128), 0),     # picture button, normal picture
            (first, self.a, (230, 25), (0, 160, 160), 8),    # JPEG picture box
            (first, self.a, (265, 25), (40, 180, 60), 2),    # transparent half of a PNG
            (first, self.a, (295, 25), (255, 0, 255), 0),    # its opaque half
            (first, self.a, (455, 134), (0, 0, 0), 0),       # label filled with its back colour
            (first, self.a, (40, 140), THEME_BLUE, 0),       # edit box on the first tab page
            (first, self.a, (420, 210), (250, 250, 250), 8), # push button with a grey JPEG face
            (first, c, (5, 30), (255, 140, 0), 0),           # picture at its own size ...
            (first, c, (230, 30), (0, 128, 0), 0),           # ... over the background colour
            (first, c, (5, 100), (0, 128, 0), 0),
            (second, b, (12, 25), (255, 255, 255), 8),       # tiled JPEG: white, navy, ...
            (second, b, (37, 25), (0, 0, 128), 8),
            (second, b, (62, 25), (255, 255, 255), 8),
            (second, b, (187, 90), (0, 0, 128), 8),
        ]
        for path, hwnd, (x, y), colour, tolerance in cases:
            ox, oy = self.driver.winfo(hwnd).client_origin
            actual = colour_at(path, ox + x, oy + y)
            with self.subTest(window=hwnd, point=(x, y)):
                self.assertTrue(close_to(actual, colour, tolerance), f"{actual} != {colour}")

    def test_selected_tab_is_theme_blue_and_the_others_grey(self):
        tab = self.child(cls="SysTabControl32")
        path = self.shot("tabs")
        tabs = self.driver.tabs(tab.hwnd)
        ox, oy = tab.screen_rect[:2]
        for item in tabs.items:
            l, t, r, b = item.rect
            expected = THEME_BLUE if item.index == tabs.cursel else (236, 236, 236)
            with self.subTest(tab=item.index):
                self.assertEqual(colour_at(path, ox + l + 3, oy + b - 3), expected)

    def test_picture_button_shows_the_picture_of_its_state(self):
        button = self.child(at=(10, 10), cls="Button")
        x, y = button.screen_rect[0] + 30, button.screen_rect[1] + 12
        away = (x, y + 100)
        normal, hover, pressed, disabled = (128, 0, 128), (255, 128, 0), (20, 20, 20), (128, 128, 128)
        # Each step, and the picture the button shows after it: a change of state that keeps the
        # picture need not draw, one that changes it must show the new one. Wine notices that the
        # mouse left through a timer of a few hundred ms: poll. The pointer moves on the X side:
        # Wine's timer asks X where it is, and a SendInput move reaches X late.
        steps = [
            (("mousemove", *away), normal),
            (("enable", 0), disabled),
            (("enable", 1), normal),
            (("mousemove", x, y), hover),
            (("mousemove", *away), normal),
            (("mousemove", x, y), hover),
            (("mousedown", 1), pressed),
            (("mouseup", 1), hover),
            (("enable", 0), disabled),
            # A disabled button loses the hover when Wine's timer looks next: hovered or not.
            (("enable", 1), None),
            (("mousemove", x + 1, y), hover),
            (("mousemove", *away), normal),
        ]
        for i, (step, colour) in enumerate(steps):
            with self.subTest(step=i, what=step):
                if step[0] == "enable":
                    self.driver.call("enable", button.hwnd, step[1])
                else:
                    subprocess.run(["xdotool", *map(str, step)], check=True, env=bench.bench_env(),
                                   stdin=subprocess.DEVNULL, timeout=30)
                if colour:
                    wait_until(lambda: colour_at(self.shot("face"), x, y) == colour, 5,
                               f"colour {colour} on the picture button")


class EventsTest(ToolkitCase):
    def test_created_runs_once_and_the_tray_icon_is_added(self):
        self.assertEqual([l for l in self.log() if l.startswith("创建")], ["创建 托盘=1"])

    def test_edit_boxes_share_one_procedure_that_can_be_replaced(self):
        self.assertIn("编辑框过程相同=1", self.log())
        # After the program's own SetWindowLongPtrA the press event and colours still work.
        box = self.child(text="第一页的内容")
        self.driver.click_at(box.hwnd, 20, 20)
        self.wait_log("编辑框1 按下")
        path = self.shot("replaced-procedure")
        self.assertEqual(colour_at(path, box.screen_rect[0] + 150, box.screen_rect[1] + 70),
                         THEME_BLUE)

    def test_copy_is_refused_only_by_a_box_that_says_so(self):
        # 编辑框2 refuses the copy command as a control option, 编辑框3 has none.
        for text, refused in [("第二页的内容", True), ("第三页的内容", False)]:
            with self.subTest(text):
                box = self.child(text=text)
                self.driver.clip_set("剪贴板原样")
                self.driver.send(box.hwnd, EM_SETSEL, 0, -1)
                self.driver.send(box.hwnd, WM_COPY)
                wanted = "剪贴板原样" if refused else text
                self.assertEqual(self.driver.clip_get(), bench.gbk(wanted))

    def test_handler_returning_false_drops_the_press(self):
        cases = [
            # control, log line, check state after the click
            ("不能勾选", "选择框1 按下 状态=0", 0),
            ("可以勾选", "选择框2 按下 状态=0", 1),
        ]
        for text, line, state in cases:
            with self.subTest(text):
                box = self.child(text=text)
                self.driver.click_at(box.hwnd, 8, 11)
                self.wait_log(line)
                self.sync()
                self.assertEqual(self.driver.send(box.hwnd, BM_GETCHECK), state)

    def test_clicks_and_presses_reach_their_handlers(self):
        cases = [
            (lambda: self.driver.click(self.child(at=(10, 10), cls="Button").hwnd), "图形按钮1 单击"),
            (lambda: self.driver.click_at(self.child(at=(210, 10)).hwnd, 5, 5), "图片框1 按下"),
            (lambda: self.driver.click_at(self.child(text="透明标签").hwnd, 7, 9),
             "透明标签1 按下 7,9"),
        ]
        for act, line in cases:
            with self.subTest(line):
                act()
                self.wait_log(line)

    def test_tab_changed_once_per_real_switch(self):
        tab = self.child(cls="SysTabControl32")
        steps = [(1, ["换页 1"]), (1, []), (2, ["换页 2"]), (0, ["换页 0"]), (0, [])]
        for index, new_lines in steps:
            before = [l for l in self.log() if l.startswith("换页")]
            self.driver.click_tab(tab.hwnd, index)
            self.sync()
            after = [l for l in self.log() if l.startswith("换页")]
            with self.subTest(tab=index, before=len(before)):
                self.assertEqual(after[len(before):], new_lines)
                self.assertEqual(self.driver.tabs(tab.hwnd).cursel, index)
                shown = [c.text.decode("gbk") for c in self.driver.children(self.a)
                         if c.cls == b"Edit" and c.visible and c.rect[0] < 480]
                self.assertEqual(shown, [["第一页的内容", "第二页的内容", "第三页的内容"][index]])

    def test_window_mouse_moves_only_over_its_own_surface(self):
        label = self.child(text="透明标签")
        ox, oy = self.driver.winfo(self.a).client_origin
        self.driver.mouse(label.screen_rect[0] + 10, label.screen_rect[1] + 10, "move")
        self.driver.mouse(label.screen_rect[0] + 20, label.screen_rect[1] + 12, "move")
        wait_until(lambda: self.number_in(LABEL_MOVES_BOX) >= 1, 5, "label moves")
        window_moves = self.number_in(WINDOW_MOVES_BOX)
        self.driver.mouse(label.screen_rect[0] + 30, label.screen_rect[1] + 10, "move")
        self.sync()
        self.assertEqual(self.number_in(WINDOW_MOVES_BOX), window_moves)
        self.driver.mouse(ox + 5, oy + 45, "move")
        wait_until(lambda: self.number_in(WINDOW_MOVES_BOX) > window_moves, 5, "window moves")

    def test_timer_ticks_at_its_interval_and_stops_at_zero(self):
        self.driver.click(self.child(text="计时").hwnd)
        self.wait_log("计时 开始")
        start = time.monotonic()
        time.sleep(1.5)
        self.driver.click(self.child(text="停时").hwnd)
        stopped = wait_until(lambda: [l for l in self.log() if l.startswith("计时 停止")], 5, "stop")
        elapsed = time.monotonic() - start
        ticks = int(stopped[0].split()[-1])
        print(f"\ntimer at 100 ms: {ticks} ticks in {elapsed:.2f} s")
        self.assertGreaterEqual(ticks, 5)
        time.sleep(0.5)
        self.assertEqual(self.number_in(TICKS_BOX), ticks)

    def test_tray_icon_left_click_and_menu(self):
        bench.xclick(1012, 757)
        self.wait_log("托盘 1")
        env = bench.bench_env()
        subprocess.run(["xdotool", "mousemove", "1012", "757", "click", "3"], check=True, env=env,
                       stdin=subprocess.DEVNULL)
        self.wait_log("托盘 3")
        time.sleep(0.5)
        self.shot("tray-menu")
        subprocess.run(["xdotool", "key", "Down", "Return"], check=True, env=env,
                       stdin=subprocess.DEVNULL)
        self.wait_log("菜单 菜单项一")


class LifetimeTest(ToolkitCase):
    def test_destroy_window_takes_effect_after_the_handler(self):
        c = self.open_c()
        self.driver.click(self.child(c, text="自毁").hwnd)
        self.wait_log("丙 自毁后 存在=1")
        wait_until(lambda: not self.window_exists("工具箱丙"), 10, "window C to go")

    def test_modal_window_disables_the_others_until_it_is_gone(self):
        c = self.open_c()
        self.driver.click(self.child(text="模态").hwnd)
        b, _ = self.driver.find("工具箱乙")
        self.wait_log("模态 开始")
        self.assertEqual([self.driver.winfo(h).enabled for h in (self.a, c, b)],
                         [False, False, True])
        self.assertNotIn("模态 结束 1", self.log())
        self.driver.keys(b, VK_ESCAPE)  # B does not close on Esc
        self.driver.click(self.child(b, text="关闭乙").hwnd)
        self.wait_log("乙 关闭请求 存在=1")
        self.wait_log("模态 结束 1")
        self.assertFalse(self.window_exists("工具箱乙"))
        self.assertEqual([self.driver.winfo(h).enabled for h in (self.a, c)], [True, True])

    def test_message_box_caption_text_and_result(self):
        for button, result in [(bench.IDNO, 6), (bench.IDYES, 5)]:
            with self.subTest(button=button):
                self.driver.click(self.child(text="消息").hwnd)
                box = self.driver.msgbox(caption="消息标题", pid=self.pid)
                self.assertIsNotNone(box)
                self.assertEqual(box.text, bench.gbk("消息正文\r\n第二行"))
                self.assertEqual(sorted(box.buttons), [bench.IDYES, bench.IDNO])
                self.driver.press(box.hwnd, button)
                self.wait_log(f"消息 结果={result}")

    def test_esc_closes_only_where_the_flag_is_set(self):
        c = self.open_c()
        self.driver.keys(self.child(c, text="自毁").hwnd, VK_ESCAPE)
        self.sync()
        self.assertTrue(self.window_exists("工具箱丙"))
        # Window A closes on Esc, also with the focus in one of its edit boxes.
        self.driver.keys(self.child(text="第一页的内容").hwnd, VK_ESCAPE)
        wait_until(lambda: not self.window_exists("工具箱甲"), 10, "window A to close")
        self.assertTrue(self.window_exists("工具箱丙"))
        # The program ends with its last window.
        self.driver.click(self.child(c, text="自毁").hwnd)
        self.assertEqual(self.driver.wait_exit(self.pid, 10), 0)

    def test_end_program_ends_with_its_code(self):
        c = self.open_c()
        self.driver.click(self.child(c, text="结束").hwnd)
        self.assertEqual(self.driver.wait_exit(self.pid, 10), 7)

    def test_drag_on_the_bare_surface_moves_the_window(self):
        before = self.driver.winfo(self.a).rect
        x, y = before[0] + 5, before[1] + 45
        self.driver.mouse(x, y, "down")
        for step in range(1, 5):
            self.driver.mouse(x + 10 * step, y + 5 * step, "move")
            time.sleep(0.05)
        self.driver.mouse(x + 40, y + 20, "up")
        # The system's move loop follows each move as it comes: waited for is the last.
        moved = (before[0] + 40, before[1] + 20, before[2] + 40, before[3] + 20)
        wait_until(lambda: self.driver.winfo(self.a).rect == moved, 5,
                   f"the window at {moved} (now {self.driver.winfo(self.a).rect})")


class ContractTest(ToolkitCase):
    def test_win32_toolkit_keeps_the_contract(self):
        self.driver.click(self.child(text="契约").hwnd)
        done = wait_until(lambda: [l for l in self.log() if l.startswith("契约 ")], 20,
                          "the contract to run")
        loaded, cases, failed = map(int, done[0].split()[1:])
        broken = [l for l in self.log() if l.startswith("契约不符")]
        print(f"\ncontract: {cases} cases, {failed} broken")
        self.assertEqual((loaded, failed), (1, 0), "\n".join(broken))
        self.assertEqual(broken, [])
        wait_until(lambda: not self.window_exists("契约"), 10, "the contract window to go")


class BrowserBoxTest(bench.BenchCase):
    def test_writing_the_address_loads_the_page_unseen(self):
        server = self.start_server(os.path.join(bench.HERE, "fixtures", "bench"))
        app = self.start(self.exe("tests/e2e/toolkit_app/toolkit_app.exe"))
        self.driver.find("工具箱甲")
        wait_until(lambda: any("/toolkit/browser.html" in r for r in server.requests()), 15,
                   "the browser box's request")
        self.assertTrue(app.running())


if __name__ == "__main__":
    unittest.main()
