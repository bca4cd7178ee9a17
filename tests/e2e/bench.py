"""Library of the Wine end-to-end tests.

Usage:
    tests/e2e/bench-up.sh                     # Xvfb, fresh prefix, wineserver; writes $MT_RUN_DIR/env.sh
    ctest --test-dir build/host -L e2e        # or: cd tests/e2e && python3 -m unittest test_bench
    tests/e2e/bench-down.sh

Environment: MT_RUN_DIR (default <repo>/build/e2e-run), MT_BUILD: the Windows build whose programs run
(default <repo>/build/win64; the e2e-release tests: build/win32-bench). The bench's env.sh says which
Wine runs them (MT_WINE_ROAD) and by how much the time limits grow there (MT_TIME_SCALE).
A test derives from BenchCase and uses:
    self.server = self.start_server(fixture_dir)   content server on 127.0.0.1:18936, probe :18937
    self.server.switch("/a.txt", "hang")           see content_server.py for the modes
    self.server.requests()                         ["GET /a.txt", ...] in order of arrival
    prog = self.start(self.exe("reader/x.exe"))    a program under the bench's Wine (stdout/stderr to files)
    prog.pause(); prog.resume()                    hold it still (it queues input, answers nothing)
    self.driver.find("caption")                    the driver: windows, controls, boxes, registry, files
    self.shot("name", hwnd)                        PNG under $MT_RUN_DIR/screenshots/<test>/
    self.opened_urls()                             addresses the programs opened in the browser
    wait_until(lambda: ..., timeout, "what")       polls; never sleep and hope (timeout times MT_TIME_SCALE)
Texts to and from the driver are GBK bytes; str arguments are encoded to GBK first.
Whatever a test starts (programs, the server, the driver) is ended in tearDown, by pid.
"""
import collections
import http.client
import json
import os
import resource
import select
import shutil
import signal
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
# MT_DEFAULT_* come from the host build's ctest registration; MT_RUN_DIR / MT_BUILD win.
RUN_DIR = os.path.abspath(os.environ.get("MT_RUN_DIR") or os.environ.get("MT_DEFAULT_RUN_DIR") or
                          os.path.join(REPO, "build", "e2e-run"))
BUILD = os.path.abspath(os.environ.get("MT_BUILD") or os.environ.get("MT_DEFAULT_BUILD") or
                        os.path.join(REPO, "build", "win64"))
CONTENT_PORT = 18936
PROBE_PORT = 18937

IDOK, IDCANCEL, IDYES, IDNO = 1, 2, 6, 7


class BenchNotUp(Exception):
    pass


def gbk(text):
    return text if isinstance(text, bytes) else text.encode("gbk")


def _hex(text):
    data = gbk(text)
    return data.hex() if data else "-"


def _unhex(field):
    return b"" if field == "-" else bytes.fromhex(field)


def time_scale():
    """Factor of every time limit on this bench: its programs may run slower (emulated), never
    differently."""
    try:
        return float(bench_env().get("MT_TIME_SCALE") or 1)
    except BenchNotUp:
        return 1.0


def scaled(seconds):
    return seconds * time_scale()


def wait_until(pred, timeout=10.0, what="condition", interval=0.05):
    """Polls pred until it returns a true value, which is returned; fails the test on timeout.
    A program too busy to answer the driver (DriverBusy) has not got there yet: pred is asked again."""
    timeout = scaled(timeout)
    end = time.monotonic() + timeout
    busy = None
    while True:
        try:
            value = pred()
        except DriverBusy as e:
            value, busy = None, e
        if value:
            return value
        if time.monotonic() >= end:
            raise AssertionError(f"timed out after {timeout:.1f} s waiting for {what}" +
                                 (f" (last: {busy})" if busy else ""))
        time.sleep(interval)


def _pid_alive(pid_file, word):
    try:
        with open(pid_file) as f:
            pid = int(f.read().split()[0])
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return word.encode() in f.read()
    except (OSError, ValueError, IndexError):
        return False


_env_cache = None


def bench_env():
    """The environment of the bench's programs, from env.sh; raises BenchNotUp when it is down."""
    global _env_cache
    if _env_cache is not None:
        return _env_cache
    env_sh = os.path.join(RUN_DIR, "env.sh")
    if not os.path.exists(os.path.join(RUN_DIR, "bench.ready")) or not os.path.exists(env_sh):
        raise BenchNotUp(f"the bench is not up in {RUN_DIR}: run tests/e2e/bench-up.sh")
    if not _pid_alive(os.path.join(RUN_DIR, "xvfb.pid"), "Xvfb"):
        raise BenchNotUp(f"the bench's Xvfb is gone ({RUN_DIR}): run tests/e2e/bench-up.sh")
    if not _pid_alive(os.path.join(RUN_DIR, "wineserver.pid"), "wineserver"):
        raise BenchNotUp(f"the bench's wineserver is gone ({RUN_DIR}): run tests/e2e/bench-up.sh")
    out = subprocess.run(["bash", "-c", f"source '{env_sh}' && env -0"], check=True,
                         stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout
    env = dict(item.split("=", 1) for item in out.decode("utf-8", "surrogateescape").split("\0") if "=" in item)
    _env_cache = env
    return env


def build_exe(rel):
    """A program of the build under test, e.g. build_exe("tests/e2e/driver.exe")."""
    path = os.path.join(BUILD, rel)
    if not os.path.isfile(path):
        raise FileNotFoundError(f"{path} is not built (scripts/build.sh)")
    return path


def build_bits():
    """32 or 64: the architecture of the build under test, from its driver's PE header. Programs
    the tests drive through structures in their memory (Wine's own dialogs) must match it."""
    with open(build_exe("tests/e2e/driver.exe"), "rb") as f:
        head = f.read(4096)
    pe = int.from_bytes(head[0x3C:0x40], "little")
    return 32 if head[pe + 4:pe + 6] == b"\x4c\x01" else 64


def system_dir():
    """Linux path of the Windows system folder of the build's architecture (system32 or syswow64)."""
    return os.path.join(RUN_DIR, "prefix", "drive_c", "windows", "syswow64" if build_bits() == 32 else "system32")


def windows_path(unix_path):
    """Z: path of a Linux file, as the programs see it."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def prefix_path(windows_path_text):
    """Linux path of a C: path in the run's prefix (C:\\x\\y -> <prefix>/drive_c/x/y)."""
    p = windows_path_text.decode("gbk") if isinstance(windows_path_text, bytes) else windows_path_text
    if not p[:2].upper() == "C:":
        raise ValueError(p)
    return os.path.join(RUN_DIR, "prefix", "drive_c", *[s for s in p[2:].split("\\") if s])


READER_EXE = "reader/墨桐轩美文.exe"
READER_CAPTION = "墨桐轩美文"
SITE = f"http://127.0.0.1:{CONTENT_PORT}"
# The reader's category words, in tab order.
CATEGORY_WORDS = ["qgmw", "aqmw", "sgmw", "lzmw", "jdrz", "qggs", "yqmw", "sqsw", "xqsb", "shsb"]


def write_tree(root, files):
    """Writes a content tree (server path -> text or bytes, GBK; None leaves the file out) under
    root; returns the files written, as bytes."""
    written = {}
    for path, content in files.items():
        if content is None:
            continue
        full = os.path.join(root, path.lstrip("/"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(gbk(content))
        written[path] = gbk(content)
    return written


def _file_size_limit(limit):
    """What a full disk does to a program: its writes beyond `limit` bytes of a file fail (the
    write is refused, not the program killed)."""
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return apply


class Program:
    """A Windows program under the bench's Wine; out/err go to files in the test's log folder.
    file_size_limit: no file it writes grows beyond this many bytes, as on a disk that is full."""

    def __init__(self, exe, args=(), cwd=None, log_dir=None, name=None, file_size_limit=None):
        env = bench_env()
        name = name or os.path.splitext(os.path.basename(exe))[0]
        log_dir = log_dir or os.path.join(RUN_DIR, "logs")
        os.makedirs(log_dir, exist_ok=True)
        self.name = name
        self.stdout_path = os.path.join(log_dir, f"{name}.out")
        self.stderr_path = os.path.join(log_dir, f"{name}.err")
        self.started = time.monotonic()
        with open(self.stdout_path, "ab") as out, open(self.stderr_path, "ab") as err:
            self.proc = subprocess.Popen([env["MT_WINE"], exe, *args], cwd=cwd or os.path.dirname(exe), env=env,
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                         preexec_fn=_file_size_limit(file_size_limit) if file_size_limit else None)
        self._exe_name = os.path.basename(exe).lower()
        self._pid = None if env.get("MT_WINE_ROAD") == "release" else self.proc.pid

    @property
    def pid(self):
        """Linux pid of the program's process. The 32-bit Wine started from Linux runs the program in
        a process of its own beside the one started here (which waits for it and passes on its exit
        code): that one is found by its command line, the newest of that name not taken yet."""
        if self._pid is None:
            self._pid = wait_until(self._find_program_process, 10, f"the process of {self.name}")
            Program._taken.add(self._pid)
        return self._pid

    _taken = set()

    def _find_program_process(self):
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) <= self.proc.pid or int(entry) in Program._taken:
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    argv = f.read().split(b"\0")
                with open(f"/proc/{entry}/stat", "rb") as f:  # the name in it may be cut mid-character
                    ppid = int(f.read().rsplit(b")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                continue
            if ppid != self.proc.pid and len(argv) > 2 and argv[1].endswith(b"/wine"):
                name = argv[2].decode("utf-8", "replace").replace("\\", "/").rsplit("/", 1)[-1].lower()
                if name == self._exe_name:
                    found.append(int(entry))
        return min(found) if found else None

    def running(self):
        return self.proc.poll() is None

    def pause(self):
        """Holds the program still (SIGSTOP) until resume(): it handles no input and answers nothing."""
        os.kill(self.pid, signal.SIGSTOP)

        def stopped():
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] == "T"
        wait_until(stopped, 10, f"{self.name} to stop")

    def resume(self):
        os.kill(self.pid, signal.SIGCONT)

    def wait(self, timeout=30.0):
        """Exit status of the Wine process: the exit code modulo 256 when the program ends itself.
        After TerminateProcess from another process it is 0: use Driver.wait_exit for that."""
        return self.proc.wait(scaled(timeout))

    def end(self):
        # Ending the process started here would leave the program's own process running.
        own = self._pid if self._pid is not None else (self.proc.poll() is None and self._find_program_process())
        if own and own != self.proc.pid and self.proc.poll() is None:
            try:
                os.kill(own, signal.SIGKILL)
            except OSError:
                pass
        if self.proc.poll() is None:
            self.proc.kill()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass


Window = collections.namedtuple("Window", "hwnd pid visible enabled rect cls caption")
Control = collections.namedtuple("Control", "hwnd parent id cls style exstyle visible enabled rect screen_rect text")
WindowInfo = collections.namedtuple("WindowInfo", "hwnd pid visible enabled rect cls caption client_origin "
                                    "client_size parent")
MessageBox = collections.namedtuple("MessageBox", "hwnd pid caption text buttons")
TabItem = collections.namedtuple("TabItem", "index rect text")
Tabs = collections.namedtuple("Tabs", "count cursel items")


class DriverError(Exception):
    pass


class DriverBusy(DriverError):
    """A message sent to a window that is there got no answer in time: its program is busy."""


class Driver:
    """Client of driver.exe's line protocol (one long-lived process per test)."""

    LISTS = {"windows", "children", "regenum", "listdir", "ps"}

    def __init__(self, log_dir=None):
        env = bench_env()
        exe = build_exe("tests/e2e/driver.exe")
        log_dir = log_dir or os.path.join(RUN_DIR, "logs")
        os.makedirs(log_dir, exist_ok=True)
        with open(os.path.join(log_dir, "driver.err"), "ab") as err:
            self.proc = subprocess.Popen([env["MT_WINE"], exe], env=env, cwd=RUN_DIR, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=err, bufsize=0)
        self._buf = bytearray()
        self.call("ping", timeout=30)

    def _line(self, timeout):
        # A file's bytes come as one line of megabytes: each chunk is searched once, not the whole.
        end = time.monotonic() + timeout
        searched = 0
        while (at := self._buf.find(b"\n", searched)) < 0:
            searched = len(self._buf)
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                raise DriverError(f"no answer from the driver within {timeout} s")
            chunk = os.read(self.proc.stdout.fileno(), 1 << 20)
            if not chunk:
                raise DriverError("the driver ended")
            self._buf += chunk
        line = self._buf[:at].decode("ascii")
        del self._buf[:at + 1]
        return line

    def call(self, *args, timeout=None, check=True):
        """Sends one command; returns the fields after "ok" (and the record lines of lists)."""
        words = [str(a) for a in args]
        timeout = scaled(timeout or 15.0)
        self.proc.stdin.write((" ".join(words) + "\n").encode("ascii"))
        self.proc.stdin.flush()
        head = self._line(timeout).split()
        if head[0] != "ok":
            if check:
                error = DriverBusy if head[1:] == ["busy"] else DriverError
                raise error(f"{' '.join(words)[:200]}: {' '.join(head[1:])}")
            return None
        fields = head[1:]
        if words[0] in self.LISTS or words[0] == "tabs":
            n = int(fields[0])
            return fields, [self._line(timeout).split() for _ in range(n)]
        return fields

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write(b"quit\n")
                self.proc.stdin.flush()
                self.proc.wait(5)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait(5)
        self.proc.stdin.close()
        self.proc.stdout.close()

    # Windows and controls.
    @staticmethod
    def _window(f):
        return Window(f[0], int(f[1]), f[2] == "1", f[3] == "1", tuple(map(int, f[4:8])), _unhex(f[8]),
                      _unhex(f[9]))

    def find(self, caption, timeout=10.0, cls=None, visible=True):
        """hwnd and pid of the top-level window with exactly this caption; fails on timeout."""
        f = self.call("find", int(scaled(timeout) * 1000), _hex(caption), _hex(cls or b""), "v" if visible else "-",
                      check=False, timeout=timeout + 15)
        if f is None:
            raise AssertionError(f"no window {gbk(caption).decode('gbk')!r} within {timeout} s")
        return f[0], int(f[1])

    def windows(self, pid=None):
        _, rows = self.call("windows", *([pid] if pid else []))
        return [self._window(r) for r in rows]

    def winfo(self, hwnd):
        f = self.call("winfo", hwnd, check=False)
        if f is None:
            return None
        w = self._window(f)
        return WindowInfo(*w, (int(f[10]), int(f[11])), (int(f[12]), int(f[13])), f[14])

    def children(self, hwnd):
        _, rows = self.call("children", hwnd)
        return [Control(r[0], r[1], int(r[2]), _unhex(r[3]), int(r[4], 16), int(r[5], 16), r[6] == "1", r[7] == "1",
                        tuple(map(int, r[8:12])), tuple(map(int, r[12:16])), _unhex(r[16])) for r in rows]

    def control(self, hwnd, cls=None, id=None, text=None, index=0):
        """The index-th descendant of hwnd matching class, dialog id and text."""
        found = [c for c in self.children(hwnd) if (cls is None or c.cls == gbk(cls)) and
                 (id is None or c.id == id) and (text is None or c.text == gbk(text))]
        if len(found) <= index:
            raise AssertionError(f"no control cls={cls} id={id} text={text!r} (#{index}) in {hwnd}")
        return found[index]

    def text(self, hwnd):
        return _unhex(self.call("gettext", hwnd)[0])

    def set_text(self, hwnd, text):
        self.call("settext", hwnd, _hex(text))

    def click(self, hwnd):
        self.call("click", hwnd)

    def click_at(self, hwnd, x, y):
        self.call("clickat", hwnd, int(x), int(y))

    def mouse(self, x, y, what="click"):
        self.call("mouse", int(x), int(y), what)

    def keys(self, hwnd, *vks, use_input=False):
        """Virtual keys, posted to hwnd (or SendInput after focusing it); "+11"/"-11" hold/let go."""
        spec = ",".join(v if isinstance(v, str) else f"{v:x}" for v in vks)
        self.call("input" if use_input else "keys", hwnd if hwnd else 0, spec)

    def chars(self, hwnd, text):
        self.call("chars", hwnd, _hex(text))

    def send(self, hwnd, msg, wparam=0, lparam=0):
        return int(self.call("send", hwnd, msg, wparam, lparam)[0])

    def post(self, hwnd, msg, wparam=0, lparam=0):
        self.call("post", hwnd, msg, wparam, lparam)

    def close_window(self, hwnd):
        self.call("close", hwnd)

    def msgbox(self, timeout=10.0, caption=None, pid=None):
        """The visible message box (optionally of this caption and process); None on timeout."""
        f = self.call("msgbox", int(scaled(timeout) * 1000), _hex(caption or b""), *([pid] if pid else []),
                      check=False, timeout=timeout + 15)
        if f is None:
            return None
        buttons = {} if f[4] == "-" else {int(b.split(":")[0]): _unhex(b.split(":")[1]) for b in f[4].split(",")}
        return MessageBox(f[0], int(f[1]), _unhex(f[2]), _unhex(f[3]), buttons)

    def press(self, hwnd, button_id=IDOK):
        self.call("press", hwnd, button_id)

    def tabs(self, hwnd):
        f, rows = self.call("tabs", hwnd)
        return Tabs(int(f[0]), int(f[1]), [TabItem(int(r[0]), tuple(map(int, r[1:5])), _unhex(r[5])) for r in rows])

    def click_tab(self, hwnd, index):
        r = self.tabs(hwnd).items[index].rect
        self.click_at(hwnd, (r[0] + r[2]) // 2, (r[1] + r[3]) // 2)

    # Registry and files (GBK paths; C:\... or Z:\...).
    def reg_get(self, root, key, value=None):
        """(type, data bytes) of a value, or None when key or value is missing."""
        f = self.call("regget", root, _hex(key), _hex(value or b""), check=False)
        return None if f is None else (int(f[0]), _unhex(f[1]))

    def reg_key_exists(self, root, key):
        return self.call("regkey", root, _hex(key))[0] == "1"

    def reg_enum(self, root, key):
        """(subkey names, value names), or None when the key is missing."""
        r = self.call("regenum", root, _hex(key), check=False)
        if r is None:
            return None
        return [_unhex(x[1]) for x in r[1] if x[0] == "k"], [_unhex(x[1]) for x in r[1] if x[0] == "v"]

    def read_file(self, path):
        # The answer's time grows with the file: an installed program is megabytes of hex.
        f = self.call("readfile", _hex(path), check=False, timeout=60)
        return None if f is None else _unhex(f[0])

    def exists(self, path):
        """0 missing, 1 file, 2 folder."""
        return int(self.call("exists", _hex(path))[0])

    def listdir(self, path):
        r = self.call("listdir", _hex(path), check=False)
        return None if r is None else [(x[0], _unhex(x[1])) for x in r[1]]

    def hold(self, path):
        """Keeps a file open as a program using it does (reading, sharing reading only) until
        release or the end of the test."""
        self.call("hold", _hex(path))

    def release(self, path):
        self.call("release", _hex(path))

    # Processes.
    def pid_of(self, hwnd):
        return int(self.call("pidof", hwnd)[0])

    def watch(self, pid):
        """Keeps a handle to the process so that its exit code stays readable."""
        self.call("watch", pid)

    def wait_exit(self, pid, timeout=10.0):
        """Exit code of a Windows process (watch it first), or None while it runs."""
        f = self.call("wait", pid, int(scaled(timeout) * 1000), check=False, timeout=timeout + 15)
        return None if f is None else int(f[0])

    def kill(self, pid, code=1):
        self.call("kill", pid, code, check=False)

    def ps(self):
        """[(pid, parent pid, exe name bytes)]"""
        _, rows = self.call("ps")
        return [(int(r[0]), int(r[1]), _unhex(r[2])) for r in rows]

    def clip_set(self, text):
        self.call("clipset", _hex(text))

    def clip_get(self):
        return _unhex(self.call("clipget")[0])


class ContentServer:
    """content_server.py as a child process, with its logs in log_dir."""

    def __init__(self, root, log_dir, probe_up=True):
        os.makedirs(log_dir, exist_ok=True)
        self.log_path = os.path.join(log_dir, "requests.log")
        self.probe_log_path = os.path.join(log_dir, "probe-requests.log")
        for p in (self.log_path, self.probe_log_path):
            open(p, "wb").close()
        pid_file = os.path.join(RUN_DIR, "content-server.pid")
        cmd = [sys.executable, os.path.join(HERE, "content_server.py"), "--root", root, "--log", self.log_path,
               "--probe-log", self.probe_log_path, "--port", str(CONTENT_PORT), "--probe-port", str(PROBE_PORT),
               "--pid-file", pid_file] + ([] if probe_up else ["--probe-down"])
        # A port still held (a server of an earlier test shutting down) gets a little time to free.
        end = time.monotonic() + 20
        while True:
            with open(os.path.join(log_dir, "content-server.err"), "ab") as err:
                self.proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=err, stderr=err)
            try:
                wait_until(self._ping, 10, "the content server to answer")
                return
            except AssertionError:
                if self.proc.poll() != 3 or time.monotonic() > end:
                    self.stop()
                    raise
            time.sleep(0.5)

    def _ping(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"the content server ended with {self.proc.returncode}"
                                 f" (3: port {CONTENT_PORT} or {PROBE_PORT} held by another program)")
        try:
            # The pid tells our server from another one on the same port.
            return self._control("GET", "ping") == str(self.proc.pid).encode()
        except OSError:
            return False

    def _control(self, method, what, body=None):
        conn = http.client.HTTPConnection("127.0.0.1", CONTENT_PORT, timeout=5)
        try:
            data = json.dumps(body).encode() if body is not None else None
            conn.request(method, "/__bench/" + what, body=data)
            return conn.getresponse().read()
        finally:
            conn.close()

    def switch(self, path, mode, **options):
        """Per-path behaviour: status, hang, close, partial, large, bytes (see content_server.py).
        Bytes options may be given as body=/fill= bytes or str (GBK)."""
        for key in ("body", "fill"):
            if key in options:
                options[key + "_hex"] = gbk(options.pop(key)).hex()
        self._control("POST", "switch", dict(options, path=path, mode=mode))

    def delay(self, ms):
        """Every later request of either port waits ms before its answer."""
        self._control("POST", "delay", {"ms": ms})

    def clear_switches(self):
        self._control("POST", "clear", {})

    def probe(self, up):
        self._control("POST", "probe", {"up": up})

    def requests(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("latin-1").splitlines()

    def probe_requests(self):
        with open(self.probe_log_path, "rb") as f:
            return f.read().decode("latin-1").splitlines()

    def stop(self):
        # By pid, never through the port: the port may be another server's.
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)


def screenshot(path, rect=None):
    """The X screen (or a (left, top, right, bottom) part of it) as PNG."""
    env = bench_env()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    cmd = ["import", "-display", env["DISPLAY"], "-window", "root"]
    if rect:
        l, t, r, b = (max(0, v) for v in rect)
        cmd += ["-crop", f"{r - l}x{b - t}+{l}+{t}", "+repage"]
    subprocess.run(cmd + [path], check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, env=env, timeout=30)
    return path


def _grey_figure(png_path, rect, fx):
    """An ImageMagick fx figure of the grey levels (0 black to 1 white) of a part of a screenshot."""
    l, t, r, b = rect
    out = subprocess.run(["convert", png_path, "-crop", f"{r - l}x{b - t}+{l}+{t}", "+repage", "-colorspace", "gray",
                          "-format", f"%[fx:{fx}]", "info:"],
                         check=True, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout
    return float(out.decode())


def spread(png_path, rect):
    """Standard deviation of the grey levels of a part of a screenshot: 0 for a flat area."""
    return _grey_figure(png_path, rect, "standard_deviation")


def darkest(png_path, rect):
    """The lowest grey level in a part of a screenshot."""
    return _grey_figure(png_path, rect, "minima")


def differing_pixels(png_a, png_b):
    """How many pixels of two screenshots of one size differ at all (ImageMagick's AE metric)."""
    # compare exits 1 when the pictures differ, 2 on trouble; the count goes to stderr.
    out = subprocess.run(["compare", "-metric", "AE", png_a, png_b, "null:"], stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=30)
    if out.returncode not in (0, 1):
        raise AssertionError(f"compare {png_a} {png_b}: {out.stderr.decode(errors='replace')}")
    return int(float(out.stderr.split()[0]))


def xdotool(*args):
    """Real input from the X side: keys and pointer go through Wine as a user's would."""
    subprocess.run(["xdotool", *args], check=True, env=bench_env(), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)


def xclick(x, y):
    """A click from the X side (xdotool) at screen coordinates; the virtual desktop sits at 0,0."""
    xdotool("mousemove", str(int(x)), str(int(y)), "click", "1")


def opened_urls():
    try:
        with open(os.path.join(RUN_DIR, "opened-urls.log"), "rb") as f:
            return f.read().decode("utf-8", "replace").splitlines()
    except FileNotFoundError:
        return []


class BenchCase(unittest.TestCase):
    """Base of the e2e tests: one driver per test, everything started is ended in tearDown."""

    @classmethod
    def setUpClass(cls):
        bench_env()  # a bench that is down fails the module, loudly

    def setUp(self):
        self.test_name = self.id().split(".", 1)[-1].replace(".", "-")
        self.log_dir = os.path.join(RUN_DIR, "logs", self.test_name)
        self.shot_dir = os.path.join(RUN_DIR, "screenshots", self.test_name)
        # A test run again on the same bench starts from empty logs: programs' output is appended.
        shutil.rmtree(self.log_dir, ignore_errors=True)
        self._programs = []
        self._server = None
        self._urls_before = len(opened_urls())
        self.driver = Driver(self.log_dir)
        self.addCleanup(self._end_all)

    def _end_all(self):
        for p in reversed(self._programs):
            p.end()
        if self._server:
            self._server.stop()
        self.driver.close()

    def exe(self, rel):
        return build_exe(rel)

    def start(self, exe, args=(), cwd=None, name=None, file_size_limit=None):
        p = Program(exe, args, cwd, self.log_dir, name, file_size_limit)
        self._programs.append(p)
        return p

    def start_server(self, root, probe_up=True):
        self._server = ContentServer(root, self.log_dir, probe_up)
        return self._server

    def shot(self, name, hwnd=None):
        """Screenshot of the screen or of one window, saved as <shot_dir>/<name>.png."""
        rect = None
        if hwnd:
            info = self.driver.winfo(hwnd)
            rect = info.rect if info else None
        return screenshot(os.path.join(self.shot_dir, f"{name}.png"), rect)

    def settled_shot(self, name, hwnd=None):
        """Screenshot as shot() makes it, once two shots in a row are the same: what a window
        shows when it has done drawing."""
        path = self.shot(name, hwnd)
        again = os.path.join(self.shot_dir, f"{name}-again.png")

        def same():
            shutil.copy(path, again)
            self.shot(name, hwnd)
            return differing_pixels(path, again) == 0
        wait_until(same, 10, f"{name} settled", interval=0.2)
        os.remove(again)
        return path

    def opened_urls(self):
        """Addresses opened in the browser since this test began."""
        return opened_urls()[self._urls_before:]
