"""The Win32 system services under Wine, one call at a time through tests/e2e/net_probe.exe:
HTTP, the network test, links, files, the program's own name, the process list and the hidden
browser box."""
import os
import shutil
import socket
import sys
import threading
import unittest

import bench
from bench import BenchCase, gbk, wait_until
from content_server import NOT_FOUND_PAGE

FIXTURES = os.path.join(bench.HERE, "fixtures")
ESSAY = open(os.path.join(FIXTURES, "net", "essay.txt"), "rb").read()
SITE = f"http://127.0.0.1:{bench.CONTENT_PORT}"
PROBE = f"http://127.0.0.1:{bench.PROBE_PORT}/"
REQUEST_TIMEOUT_S = 15.0  # request_timeout_ms of the services
BROWSER_AGENT = b"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"


def note(text):
    """Measured times go to the test output; they are looked at, not asserted."""
    print(f"    {text}", file=sys.stderr, flush=True)


class ClosedPort:
    """A loopback port bound but not listening: connections are refused, and nobody else gets it."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.port = self.sock.getsockname()[1]

    def close(self):
        self.sock.close()


class Capture:
    """Loopback listener that keeps the raw bytes of each connection's request and answers a
    short 200 to anything that looks like HTTP."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.heads = []
        self.lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            threading.Thread(target=self._one, args=(conn,), daemon=True).start()

    def _one(self, conn):
        data = b""
        conn.settimeout(5)
        try:
            while b"\r\n\r\n" not in data:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                data += chunk
                if not data[:1].isalpha():
                    break  # not HTTP (a TLS hello): keep what came, answer nothing
            if data[:1].isalpha():
                conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")
        except OSError:
            pass
        finally:
            with self.lock:
                self.heads.append(data)
            conn.close()

    def requests(self):
        with self.lock:
            return list(self.heads)

    def close(self):
        self.sock.close()


class NetCase(BenchCase):
    def setUp(self):
        super().setUp()
        self.net_probe = self.exe("tests/e2e/net_probe.exe")
        self.runs = 0
        os.makedirs(self.log_dir, exist_ok=True)

    def spawn(self, *args, exe=None, cwd=None, file_size_limit=None):
        self.runs += 1
        return self.start(exe or self.net_probe, [str(a) for a in args], cwd=cwd,
                          name=f"net_probe-{self.runs}", file_size_limit=file_size_limit)

    def output(self, prog, timeout=60.0):
        """(exit code, stdout lines as bytes) of a finished run."""
        code = prog.wait(timeout)
        with open(prog.stdout_path, "rb") as f:
            return code, f.read().replace(b"\r\n", b"\n").splitlines()

    def run_probe(self, *args, exe=None, cwd=None, timeout=60.0, file_size_limit=None):
        code, lines = self.output(self.spawn(*args, exe=exe, cwd=cwd, file_size_limit=file_size_limit), timeout)
        self.assertEqual(code, 0, f"net_probe {args}")
        return lines

    def start_get(self, address):
        out = os.path.join(self.log_dir, f"body-{self.runs + 1}.bin")
        return self.spawn("get", address, bench.windows_path(out)), out

    def finish_get(self, started, timeout=60.0):
        """(body bytes, elapsed ms as the program measured it) of a get run."""
        prog, out = started
        code, lines = self.output(prog, timeout)
        self.assertEqual(code, 0)
        length, elapsed = (int(v) for v in lines[0].split())
        with open(out, "rb") as f:
            body = f.read()
        self.assertEqual(len(body), length)
        return body, elapsed

    def get(self, address):
        return self.finish_get(self.start_get(address))

    def up(self, *probe):
        """(network up, elapsed ms) of is_network_up, with the compiled-in probe when none given."""
        value, elapsed = self.run_probe("up", *probe)[0].split()
        return value == b"1", int(elapsed)

    def closed_port(self):
        port = ClosedPort()
        self.addCleanup(port.close)
        return port.port

    def capture(self):
        cap = Capture()
        self.addCleanup(cap.close)
        return cap


class HttpGetBytesTest(NetCase):
    def test_bodies_whatever_the_answer(self):
        server = self.start_server(FIXTURES)
        server.switch("/net/gone.txt", "status", status=404, body="没有这篇文章")
        server.switch("/net/broken.txt", "status", status=500, body="服务器出错了")
        server.switch("/net/nul.txt", "bytes", body=b"ab\x00cd\x00\xc4\xab")
        server.switch("/net/cut.txt", "partial", body=ESSAY, sent=41)
        server.switch("/net/dropped.txt", "close")
        server.switch("/net/big.txt", "large", size=2 << 20, fill="墨")
        closed = self.closed_port()
        cap = self.capture()
        cases = [
            # name, address, body, request line the content server logs (None: no request)
            ("GBK file; the query is sent, the fragment is not",
             SITE + "/net/essay.txt?n=7#top", ESSAY, "GET /net/essay.txt?n=7"),
            ("host without a path", SITE, NOT_FOUND_PAGE, "GET /"),
            ("404 page", SITE + "/net/gone.txt", gbk("没有这篇文章"), "GET /net/gone.txt"),
            ("500 page", SITE + "/net/broken.txt", gbk("服务器出错了"), "GET /net/broken.txt"),
            ("NUL bytes inside", SITE + "/net/nul.txt", b"ab\x00cd\x00\xc4\xab", "GET /net/nul.txt"),
            ("connection closed mid-body", SITE + "/net/cut.txt", ESSAY[:41], "GET /net/cut.txt"),
            ("closed before any answer", SITE + "/net/dropped.txt", b"", "GET /net/dropped.txt"),
            ("2 MB", SITE + "/net/big.txt", gbk("墨") * (1 << 20), "GET /net/big.txt"),
            ("closed port", f"http://127.0.0.1:{closed}/net/essay.txt", b"", None),
            ("ftp address", f"ftp://127.0.0.1:{cap.port}/net/essay.txt", b"", None),
            ("file address", "file:///C:/windows/win.ini", b"", None),
            ("bare path", "C:\\windows\\win.ini", b"", None),
            ("not an address", "essay.txt", b"", None),
            ("empty address", "", b"", None),
        ]
        for name, address, body, _ in cases:
            with self.subTest(name):
                got, elapsed = self.get(address)
                note(f"{name}: {len(got)} bytes in {elapsed} ms")
                if len(body) > 1000:
                    self.assertEqual(len(got), len(body))
                    self.assertTrue(got == body, "the large body differs")
                else:
                    self.assertEqual(got, body)
        self.assertEqual(server.requests(), [line for *_, line in cases if line])
        self.assertEqual(cap.requests(), [], "a non-http address reached a server")

    def test_request_form(self):
        cap = self.capture()
        body, _ = self.get(f"http://127.0.0.1:{cap.port}/kep/a.txt?x=1&y=%C4%AB")
        self.assertEqual(body, b"ok")
        https_body, _ = self.get(f"https://127.0.0.1:{cap.port}/kep/b.txt")
        self.assertEqual(https_body, b"", "an http answer to a TLS hello is no https answer")
        # Wine's TLS tries a lower protocol version after the first hello fails.
        plain, *hellos = cap.requests()
        lines = plain.split(b"\r\n")
        self.assertEqual(lines[0], b"GET /kep/a.txt?x=1&y=%C4%AB HTTP/1.0")
        headers = lines[1:]
        for wanted in (b"Accept: */*", b"User-Agent: " + BROWSER_AGENT,
                       f"Host: 127.0.0.1:{cap.port}".encode()):
            self.assertIn(wanted, headers)
        self.assertIn(b"Pragma: no-cache", headers, "the request asks past caches")
        self.assertFalse([h for h in headers if h.lower().startswith(b"proxy")], headers)
        self.assertTrue(hellos, "the https address was not requested")
        self.assertEqual([h[:1] for h in hellos], [b"\x16"] * len(hellos),
                         "https opens with a TLS handshake")

    def test_silent_server_is_given_up(self):
        server = self.start_server(FIXTURES)
        server.switch("/net/silent.txt", "hang")
        server.switch("/net/stalled.txt", "partial", body=ESSAY, sent=20, hang=True)
        # Run side by side: each waits out the whole limit.
        silent = self.start_get(SITE + "/net/silent.txt")
        stalled = self.start_get(SITE + "/net/stalled.txt")
        probe = self.spawn("up", SITE + "/net/silent.txt")
        limit_s = REQUEST_TIMEOUT_S + 15.0
        for name, started, part in (("never answers", silent, b""),
                                    ("stalls mid-body", stalled, ESSAY[:20])):
            with self.subTest(name):
                body, elapsed = self.finish_get(started, timeout=limit_s + 30)
                note(f"{name}: {len(body)} bytes after {elapsed} ms")
                self.assertEqual(body, part)
                self.assertGreaterEqual(elapsed, REQUEST_TIMEOUT_S * 1000 * 0.9)
                self.assertLess(elapsed, limit_s * 1000)
        with self.subTest("network test against a silent page"):
            code, lines = self.output(probe, timeout=limit_s + 30)
            value, elapsed = lines[0].split()
            note(f"is_network_up on a silent page: {value.decode()} after {elapsed.decode()} ms")
            self.assertEqual(value, b"0")
            self.assertLess(int(elapsed), limit_s * 1000)


class NetworkUpTest(NetCase):
    def test_any_answer_counts(self):
        server = self.start_server(FIXTURES)
        closed = self.closed_port()
        cases = [
            ("compiled-in probe page, up", (), True),
            ("probe page given, up", (PROBE,), True),
            ("a 404 answer", (SITE + "/net/missing.txt",), True),
            ("closed port", (f"http://127.0.0.1:{closed}/",), False),
        ]
        for name, probe, expected in cases:
            with self.subTest(name):
                value, elapsed = self.up(*probe)
                note(f"{name}: {int(value)} in {elapsed} ms")
                self.assertEqual(value, expected)
        self.assertEqual(server.probe_requests(), ["GET /", "GET /"])
        self.assertEqual(server.requests(), ["GET /net/missing.txt"])

        server.probe(False)
        with self.subTest("compiled-in probe page, down"):
            self.assertFalse(self.up()[0])
        server.probe(True)
        with self.subTest("compiled-in probe page, up again"):
            self.assertTrue(self.up()[0])

    def test_probe_request_form(self):
        cap = self.capture()
        self.assertTrue(self.up(f"http://127.0.0.1:{cap.port}/probe")[0])
        (head,) = cap.requests()
        lines = head.split(b"\r\n")
        self.assertTrue(lines[0].startswith(b"GET /probe HTTP/1."), lines[0])
        self.assertIn(b"User-Agent: test", lines[1:])


class ShellAndFilesTest(NetCase):
    def test_open_url_reaches_the_browser(self):
        address = SITE + "/links/qqchat?v=3&uin=1790285366&site=qq&menu=yes"
        self.run_probe("open", address)
        wait_until(lambda: address in self.opened_urls(), 15, "the browser to be asked for the link")
        self.assertEqual(self.opened_urls(), [address])

    def test_write_file(self):
        folder = os.path.join(self.log_dir, "files")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with open(os.path.join(folder, "old.bin"), "wb") as f:
            f.write(b"x" * 100)
        cases = [
            # name, path (relative ones lie in the current folder), blocks as hex, ok, file
            ("blocks in order, empty ones skipped", "out.bin", ["6162", "-", "00ff"], True, "out.bin",
             b"ab\x00\xff"),
            ("an existing file is truncated", "old.bin", ["7a"], True, "old.bin", b"z"),
            ("no blocks: an empty file", "empty.bin", [], True, "empty.bin", b""),
            ("GBK file name", "墨桐轩乗.txt", [gbk("美文").hex()], True, "墨桐轩乗.txt", gbk("美文")),
            ("full path", bench.windows_path(os.path.join(folder, "full.bin")), ["01"], True,
             "full.bin", b"\x01"),
            ("empty path", "", ["61"], False, None, None),
            ("missing folder", "nowhere\\x.bin", ["61"], False, None, None),
            ("a folder as the file", ".", ["61"], False, None, None),
        ]
        for name, path, blocks, ok, file_name, content in cases:
            with self.subTest(name):
                lines = self.run_probe("write", path, *blocks, cwd=folder)
                self.assertEqual(lines, [b"1" if ok else b"0"])
                if file_name:
                    with open(os.path.join(folder, file_name), "rb") as f:
                        self.assertEqual(f.read(), content)
        self.assertFalse(os.path.exists(os.path.join(folder, "nowhere")))
        # Nothing left beside the files written.
        self.assertEqual(sorted(os.listdir(folder)), sorted(c[4] for c in cases if c[4]))

    def test_write_file_whole_or_not_at_all(self):
        folder = os.path.join(self.log_dir, "files")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        old = b"old program" * 1000
        block = (b"\x90" * 5000).hex()  # three of them make a command line just short of 32 K
        cases = [
            # name, file, blocks, file size limit (None: the file is held open instead)
            ("a file held open by another program", "held.bin", ["6162"], None),
            ("a disk that fills up midway", "full.bin", [block] * 3, 8000),
        ]
        for name, file_name, blocks, limit in cases:
            with self.subTest(name):
                path = os.path.join(folder, file_name)
                with open(path, "wb") as f:
                    f.write(old)
                if limit is None:
                    self.driver.hold(bench.windows_path(path))
                lines = self.run_probe("write", file_name, *blocks, cwd=folder, file_size_limit=limit)
                if limit is None:
                    self.driver.release(bench.windows_path(path))
                self.assertEqual(lines, [b"0"])
                with open(path, "rb") as f:
                    self.assertTrue(f.read() == old, "the old file was changed")
        self.assertEqual(sorted(os.listdir(folder)), ["full.bin", "held.bin"], "a partial file was left")

    def test_own_name_and_process_list(self):
        # The trail byte of 乗 is 0x5C, the byte of '\'.
        name = "墨桐轩美文乗.exe"
        folder = os.path.join(self.log_dir, "d乗")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        exe = os.path.join(folder, name)
        shutil.copy(self.net_probe, exe)
        self.assertEqual(self.run_probe("exe", exe=exe), [gbk(name)])

        other = self.spawn("pause", 30000, exe=exe)
        wait_until(lambda: any(p[2] == gbk(name) for p in self.driver.ps()), 15, "the pausing copy")
        rows = [line.split(b" ", 3) for line in self.run_probe("procs", exe=exe)]
        names = [r[3] for r in rows]
        self.assertEqual(names.count(gbk(name)), 2, names)
        self.assertFalse([n for n in names if "\\" in n.decode("gbk")], "names hold no folder")
        self.assertTrue(all(int(r[2]) >= 1 for r in rows), "every process has a thread")
        self.assertEqual(len({r[0] for r in rows}), len(rows), "process ids are distinct")
        other.end()


class BrowserBoxTest(NetCase):
    def test_navigate_loads_the_page_unseen(self):
        server = self.start_server(FIXTURES)
        server.switch("/kep/tj/", "bytes", body=b"<html><body><script>broken(</script>tj</body></html>")
        prog = self.spawn("browse", SITE + "/kep/tj/", 3000)
        wait_until(lambda: "GET /kep/tj/" in server.requests(), 20, "the browser box's GET")
        self.assertIsNone(self.driver.msgbox(timeout=1.5), "a dialog appeared")
        code, lines = self.output(prog, timeout=30)
        self.assertEqual(code, 0)
        self.assertIn(lines[0], (b"browser created", b"browser absent"))
        note(lines[0].decode())
        self.assertEqual(lines[-1], b"done")
        self.assertEqual(server.requests(), ["GET /kep/tj/"])


if __name__ == "__main__":
    unittest.main()
