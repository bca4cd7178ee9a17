"""The bench itself: content server switches, and one WinINet program driven end to end."""
import http.client
import os
import socket
import time
import unittest

import bench
from bench import BenchCase, IDOK, wait_until

FIXTURES = os.path.join(bench.HERE, "fixtures")
SAMPLE = open(os.path.join(FIXTURES, "bench", "sample.txt"), "rb").read()


def http_get(path, port=bench.CONTENT_PORT, timeout=5.0):
    """(status, body) of a plain GET; raises what http.client raises."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        conn.request("GET", path)
        resp = conn.getresponse()
        return resp.status, resp.read()
    finally:
        conn.close()


class ContentServerTest(unittest.TestCase):
    """The server alone, through Python's http client; needs no Wine."""

    def setUp(self):
        self.server = bench.ContentServer(FIXTURES, os.path.join(bench.RUN_DIR, "logs", "content-server-test"))
        self.addCleanup(self.server.stop)

    def test_answers(self):
        self.server.switch("/gone.txt", "status")
        self.server.switch("/nul.txt", "bytes", body=b"ab\x00cd")
        self.server.switch("/big.txt", "large", size=3 << 20, fill="墨")
        self.server.switch("/teapot.txt", "status", status=418, body="茶")
        cases = [
            ("/bench/sample.txt", 200, SAMPLE),
            ("/bench/sample.txt?x=1", 200, SAMPLE),
            ("/bench/missing.txt", 404, bench.gbk("404 Not Found")),
            ("/../../etc/passwd", 404, bench.gbk("404 Not Found")),
            ("/gone.txt", 404, bench.gbk("404 Not Found")),
            ("/nul.txt", 200, b"ab\x00cd"),
            ("/big.txt", 200, bench.gbk("墨") * (3 << 19)),
            ("/teapot.txt", 418, bench.gbk("茶")),
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                got_status, got_body = http_get(path)
                self.assertEqual(got_status, status)
                if status == 404:
                    self.assertIn(body, got_body)
                else:
                    self.assertEqual(got_body, body)
        self.assertEqual(self.server.requests(), [f"GET {p}" for p, _, _ in cases])

    def test_broken_connections(self):
        self.server.switch("/hang.txt", "hang")
        self.server.switch("/close.txt", "close")
        self.server.switch("/half.txt", "partial", body=SAMPLE, sent=10)
        with self.assertRaises(socket.timeout):
            http_get("/hang.txt", timeout=1.0)
        # A hanging path holds one thread only.
        self.assertEqual(http_get("/bench/sample.txt"), (200, SAMPLE))
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            http_get("/close.txt")
        with self.assertRaises(http.client.IncompleteRead) as cm:
            http_get("/half.txt")
        self.assertEqual(cm.exception.partial, SAMPLE[:10])

    def test_switch_times_and_clear(self):
        self.server.switch("/bench/sample.txt", "status", status=503, times=1)
        self.assertEqual(http_get("/bench/sample.txt")[0], 503)
        self.assertEqual(http_get("/bench/sample.txt"), (200, SAMPLE))
        self.server.switch("/bench/sample.txt", "status")
        self.server.clear_switches()
        self.assertEqual(http_get("/bench/sample.txt"), (200, SAMPLE))

    def test_delay_holds_both_ports(self):
        self.server.delay(300)
        for port in (bench.CONTENT_PORT, bench.PROBE_PORT):
            with self.subTest(port=port):
                start = time.monotonic()
                self.assertEqual(http_get("/bench/sample.txt", port)[0], 200)
                self.assertGreaterEqual(time.monotonic() - start, 0.3)
        self.server.delay(0)
        start = time.monotonic()
        http_get("/bench/sample.txt")
        self.assertLess(time.monotonic() - start, 0.3)

    def test_probe_port_down_and_up(self):
        self.assertEqual(http_get("/", bench.PROBE_PORT)[0], 200)
        self.server.probe(False)
        with self.assertRaises(ConnectionRefusedError):
            http_get("/", bench.PROBE_PORT)
        self.server.probe(True)
        self.assertEqual(http_get("/net", bench.PROBE_PORT)[0], 200)
        self.assertEqual(self.server.probe_requests(), ["GET /", "GET /net"])
        self.assertEqual(self.server.requests(), [])  # control requests stay out of the log


class FetchProbeTest(BenchCase):
    """fetch_probe.exe under wine64: WinINet, GBK texts across processes, message box, exit code."""

    def test_fetch_shows_gbk_body(self):
        server = self.start_server(FIXTURES)
        t0 = time.monotonic()
        prog = self.start(self.exe("tests/e2e/fetch_probe.exe"))
        box = self.driver.msgbox(20, "取文结果")
        self.assertIsNotNone(box, "no message box 取文结果")
        t_box = time.monotonic() - t0
        self.driver.watch(box.pid)
        hwnd, pid = self.driver.find("取文测试")
        self.assertEqual(pid, box.pid)

        self.assertEqual(server.requests(), ["GET /bench/sample.txt"])
        self.assertEqual(box.text, SAMPLE)
        self.assertEqual(box.buttons.keys(), {IDOK})
        edit = self.driver.control(hwnd, cls="Edit")
        self.assertEqual(edit.text, SAMPLE)
        self.assertEqual(self.driver.text(edit.hwnd), SAMPLE)
        self.shot("window-and-box")

        self.driver.press(box.hwnd, IDOK)
        self.assertEqual(self.driver.wait_exit(box.pid, 10), 0)
        self.assertEqual(prog.wait(10), 0)
        wait_until(lambda: self.driver.winfo(hwnd) is None, 5, "the window to go")
        print(f"\nfetch_probe: message box after {t_box:.2f} s", flush=True)

    def test_hanging_server_times_out(self):
        server = self.start_server(FIXTURES)
        server.switch("/bench/sample.txt", "hang")
        t0 = time.monotonic()
        prog = self.start(self.exe("tests/e2e/fetch_probe.exe"))
        box = self.driver.msgbox(30, "取文结果")
        self.assertIsNotNone(box)
        elapsed = time.monotonic() - t0
        # 12002 (timeout) on Windows; Wine reports 12030 (connection aborted).
        self.assertIn(box.text, [bench.gbk("取文失败：12002"), bench.gbk("取文失败：12030")])
        self.assertGreater(elapsed, 4.5)  # the probe's receive timeout is 5 s
        self.driver.press(box.hwnd, IDOK)
        self.assertEqual(prog.wait(10), 2)



class DriverTest(BenchCase):
    """The driver's commands against Wine's own programs and the prefix."""

    def test_driver_drives_a_tab_control(self):
        # A dialog of Wine's own with a tab control whose owner switches pages on TCN_SELCHANGE, of the
        # build's architecture, since the driver reads the tab items in its memory: winecfg for 64 bits
        # (under WoW64 it starts itself again as a 64-bit program), the Internet settings for 32.
        # program, its arguments, tabs, [(step, tab it selects)] from tab 0
        subjects = {64: ("winecfg", [], 7, [("posted click", 3), ("SendInput click", 1), ("xdotool click", 5),
                                            ("posted right arrow", 6), ("SendInput left arrow", 5)]),
                    # Under the 32-bit Wine through qemu the first SendInput click on this dialog's
                    # tab control is lost (a second one arrives); SendInput clicks are left out there.
                    32: ("control", ["inetcpl.cpl"], 4, [("posted click", 3), ("xdotool click", 2),
                                                         ("posted right arrow", 3), ("SendInput left arrow", 2)])}
        name, args, count, steps = subjects[bench.build_bits()]
        self.start(os.path.join(bench.system_dir(), name + ".exe"), args)
        box = wait_until(lambda: [w for w in self.driver.windows() if w.visible and w.cls == b"#32770"], 20,
                         f"{name}'s dialog")[0]
        self.driver.watch(box.pid)
        tab = self.driver.control(box.hwnd, cls="SysTabControl32")
        tabs = self.driver.tabs(tab.hwnd)
        self.assertEqual((tabs.count, tabs.cursel), (count, 0))
        self.assertTrue(all(item.text for item in tabs.items))
        origin = self.driver.winfo(tab.hwnd).client_origin

        def centre(i):
            r = self.driver.tabs(tab.hwnd).items[i].rect
            return (r[0] + r[2]) // 2, (r[1] + r[3]) // 2

        def screen_centre(i):
            x, y = centre(i)
            return origin[0] + x, origin[1] + y

        acts = {
            "posted click": lambda i: self.driver.click_at(tab.hwnd, *centre(i)),
            "SendInput click": lambda i: self.driver.mouse(*screen_centre(i)),
            "xdotool click": lambda i: bench.xclick(*screen_centre(i)),
            "posted right arrow": lambda i: self.driver.keys(tab.hwnd, 0x27),
            "SendInput left arrow": lambda i: self.driver.keys(tab.hwnd, 0x25, use_input=True),
        }
        for what, want in steps:
            with self.subTest(what):
                acts[what](want)
                wait_until(lambda: self.driver.tabs(tab.hwnd).cursel == want, 5, f"tab {want} after {what}")
        self.shot(name, box.hwnd)
        self.driver.kill(box.pid, 7)
        self.assertEqual(self.driver.wait_exit(box.pid, 10), 7)

    def test_opened_links_are_logged(self):
        url = "http://127.0.0.1:18936/links/microblog"
        self.start(os.path.join(bench.RUN_DIR, "prefix", "drive_c", "windows", "system32", "start.exe"), [url])
        self.assertEqual(wait_until(self.opened_urls, 20, "the browser log"), [url])

    def test_driver_reads_registry_files_and_clipboard(self):
        self.assertEqual(self.driver.reg_get("HKCU", r"Software\Wine\Fonts\Replacements", "宋体"),
                         (1, bench.gbk("WenQuanYi Micro Hei\0")))
        self.assertIsNone(self.driver.reg_get("HKCU", r"Software\Wine\Fonts\Replacements", "无此值"))
        self.assertFalse(self.driver.reg_key_exists("HKLM", r"Software\无此键"))
        sample_w = bench.windows_path(os.path.join(FIXTURES, "bench", "sample.txt"))
        self.assertEqual(self.driver.read_file(sample_w), SAMPLE)
        self.assertEqual(self.driver.exists(sample_w), 1)
        self.assertEqual(self.driver.exists(r"C:\windows"), 2)
        self.assertEqual(self.driver.exists(r"C:\无此文件.txt"), 0)
        self.driver.clip_set(SAMPLE)
        self.assertEqual(self.driver.clip_get(), SAMPLE)


if __name__ == "__main__":
    unittest.main()
