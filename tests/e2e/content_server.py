#!/usr/bin/env python3
"""Loopback content server of the Wine bench (standard library only).

Serves the files under ROOT on 127.0.0.1:PORT byte for byte (HTTP/1.0, Content-Length) and answers
any request on the probe port with 200. Every request is appended to the log as "METHOD /path",
one a line, in order of arrival; probe requests go to the probe log.

Control requests go to /__bench/... on the content port and are not logged:
  POST /__bench/switch   JSON {"path": "/a/b.txt", "mode": ..., ...}; modes:
      "status"   answer "status" (default 404) with "body_hex" or an error page
      "hang"     accept, never answer (until the server stops)
      "close"    close the connection without answering
      "partial"  headers with the full Content-Length, "sent" bytes of the body (default half),
                 then close, or hang when "hang": true
      "large"    "size" bytes (default 4 MiB) of "fill_hex" repeated (default the GBK text 墨)
      "bytes"    the bytes of "body_hex" with status "status" (default 200)
    optional for every mode: "delay_ms" before answering, "times" (only the next n requests)
  POST /__bench/clear    drops all switches
  POST /__bench/delay    JSON {"ms": 20}: every later request of either port waits that long before
                         its answer (besides a switch's own "delay_ms")
  POST /__bench/probe    JSON {"up": false} stops listening on the probe port, {"up": true} again
  POST /__bench/stop     ends the server
  GET  /__bench/ping     200 with the server's pid
Exit code 3: a port is held by another program.
"""
import argparse
import errno
import json
import os
import signal
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NOT_FOUND_PAGE = (b"<html><head><title>404 Not Found</title></head><body bgcolor=\"white\">"
                  b"<center><h1>404 Not Found</h1></center><hr><center>nginx</center></body></html>\n")


class Bench:
    def __init__(self, root, log_path, probe_log_path, probe_port):
        self.root = os.path.realpath(root)
        self.log = open(log_path, "ab", buffering=0)
        self.probe_log = open(probe_log_path, "ab", buffering=0)
        self.lock = threading.Lock()
        self.switches = {}
        self.delay_ms = 0
        self.stopping = threading.Event()
        self.probe_port = probe_port
        self.probe_server = None
        self.main_server = None

    def record(self, log, method, path):
        with self.lock:
            log.write(f"{method} {path}\n".encode("latin-1", "replace"))

    def take_switch(self, raw_path):
        """The switch for this request (full path with query first, then without), counting 'times'."""
        with self.lock:
            for key in (raw_path, raw_path.split("?", 1)[0]):
                sw = self.switches.get(key)
                if sw is None:
                    continue
                if "times" in sw:
                    sw["times"] -= 1
                    if sw["times"] <= 0:
                        del self.switches[key]
                return dict(sw)
        return None

    def set_probe(self, up):
        with self.lock:
            if up and self.probe_server is None:
                self.probe_server = make_server(self.probe_port, ProbeHandler, self)
                threading.Thread(target=self.probe_server.serve_forever, daemon=True).start()
            elif not up and self.probe_server is not None:
                server, self.probe_server = self.probe_server, None
                server.shutdown()
                server.server_close()


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64


def make_server(port, handler, bench):
    server = Server(("127.0.0.1", port), handler)
    server.bench = bench
    return server


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "nginx"
    sys_version = ""

    def log_message(self, *args):
        pass

    @property
    def bench(self):
        return self.server.bench

    def wait(self, extra_ms):
        ms = self.bench.delay_ms + (extra_ms or 0)
        if ms:
            time.sleep(ms / 1000.0)

    def answer(self, status, body, ctype="text/html"):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        self.handle_any()

    do_POST = do_HEAD = do_PUT = do_DELETE = do_GET


class ProbeHandler(Handler):
    def handle_any(self):
        self.bench.record(self.bench.probe_log, self.command, self.path)
        self.wait(0)
        self.answer(200, b"<html><body>ok</body></html>\n")


class ContentHandler(Handler):
    def handle_any(self):
        if self.path.startswith("/__bench/"):
            return self.control()
        self.bench.record(self.bench.log, self.command, self.path)
        sw = self.bench.take_switch(self.path)
        self.wait(sw.get("delay_ms") if sw else 0)
        mode = sw["mode"] if sw else None
        if mode is None:
            return self.serve_file()
        if mode == "status":
            body = bytes.fromhex(sw["body_hex"]) if "body_hex" in sw else NOT_FOUND_PAGE
            return self.answer(sw.get("status", 404), body)
        if mode == "hang":
            self.bench.stopping.wait()
            self.close_connection = True
            return None
        if mode == "close":
            self.close_connection = True
            return self.drop()
        if mode == "bytes":
            return self.answer(sw.get("status", 200), bytes.fromhex(sw.get("body_hex", "")), "text/plain")
        if mode == "large":
            fill = bytes.fromhex(sw.get("fill_hex", "c4ab"))
            size = sw.get("size", 4 << 20)
            return self.answer(200, (fill * (size // len(fill) + 1))[:size], "text/plain")
        if mode == "partial":
            body = bytes.fromhex(sw["body_hex"]) if "body_hex" in sw else self.file_bytes() or NOT_FOUND_PAGE
            sent = sw.get("sent", len(body) // 2)
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:sent])
            self.wfile.flush()
            if sw.get("hang"):
                self.bench.stopping.wait()
            self.close_connection = True
            return self.drop()
        return self.answer(500, b"unknown bench mode\n")

    def drop(self):
        try:
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def file_bytes(self):
        rel = urllib.parse.unquote_to_bytes(self.path.split("?", 1)[0]).lstrip(b"/")
        full = os.path.realpath(os.path.join(os.fsencode(self.bench.root), rel))
        if not full.startswith(os.fsencode(self.bench.root) + b"/") or not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            return f.read()

    def serve_file(self):
        data = self.file_bytes()
        if data is None:
            return self.answer(404, NOT_FOUND_PAGE)
        return self.answer(200, data, "text/plain")

    def control(self):
        length = int(self.headers.get("Content-Length") or 0)
        req = json.loads(self.rfile.read(length) or b"{}")
        what = self.path[len("/__bench/"):].split("?", 1)[0]
        bench = self.bench
        if what == "ping":
            return self.answer(200, str(os.getpid()).encode(), "text/plain")
        if what == "switch":
            with bench.lock:
                bench.switches[req.pop("path")] = req
            return self.answer(200, b"ok", "text/plain")
        if what == "clear":
            with bench.lock:
                bench.switches.clear()
            return self.answer(200, b"ok", "text/plain")
        if what == "delay":
            bench.delay_ms = int(req.get("ms", 0))
            return self.answer(200, b"ok", "text/plain")
        if what == "probe":
            bench.set_probe(bool(req.get("up", True)))
            return self.answer(200, b"ok", "text/plain")
        if what == "stop":
            self.answer(200, b"ok", "text/plain")
            bench.stopping.set()
            threading.Thread(target=bench.main_server.shutdown, daemon=True).start()
            return None
        return self.answer(400, b"unknown control\n", "text/plain")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True, help="fixture tree served at /")
    ap.add_argument("--log", required=True, help="request log of the content port")
    ap.add_argument("--probe-log", required=True, help="request log of the probe port")
    ap.add_argument("--port", type=int, default=18936)
    ap.add_argument("--probe-port", type=int, default=18937)
    ap.add_argument("--probe-down", action="store_true", help="start with the probe port closed")
    ap.add_argument("--pid-file")
    args = ap.parse_args()

    bench = Bench(args.root, args.log, args.probe_log, args.probe_port)
    try:
        bench.main_server = make_server(args.port, ContentHandler, bench)
        if not args.probe_down:
            bench.set_probe(True)
    except OSError as e:
        print(f"content_server: {e}", file=sys.stderr)
        return 3 if e.errno == errno.EADDRINUSE else 1
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    if args.pid_file:
        with open(args.pid_file, "w") as f:
            f.write(f"{os.getpid()}\n")
    try:
        bench.main_server.serve_forever(poll_interval=0.1)
    finally:
        bench.stopping.set()
        bench.set_probe(False)
        bench.main_server.server_close()
        if args.pid_file:
            try:
                os.remove(args.pid_file)
            except OSError:
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
