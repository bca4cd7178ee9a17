#!/usr/bin/env python3
"""Speed benchmark of the reader under wine64, side by side with what it cannot be faster than.

In one run, on one Wine bench, at 0 and at 20 ms of server delay per request:
  start-up   the reader's start to its window shown; a trivial window's start; a plain client in
             the same prefix doing the reader's outside start-up work alone (process snapshot, the
             two network tests, the 27 GETs), timed inside the client
  click      a click on 发现 (press and release posted to the button) to the article in the box;
             one plain GET of an article of the same size; 168 empty event pumps (the picking's
             floor)
  memory     the reader's committed memory before and after 100 clicks
Prints min / median / max of every figure and the ratios of the medians.

Run it by scripts/speed-bench.sh (which builds the win64 programs and gives it its own network
namespace), or by hand where the bench may use the loopback ports 18936 and 18937:
    MT_DISPLAY=:97 python3 tests/bench/speed_bench.py [--rounds 11]
It brings up its own bench in MT_RUN_DIR (default build/speed-run) and takes it down again.
"""
import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
os.environ.setdefault("MT_RUN_DIR", os.path.join(REPO, "build", "speed-run"))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
import bench  # noqa: E402

DELAYS = (0, 20)
PUMPS = 168
MEMORY_CLICKS = 100
ARTICLE_SIZE = 4096


def content_tree():
    """The server's files: the start-up files, ten categories of three articles each."""
    files = {
        "/kep/tj/index.html": "<html><body>统计</body></html>",
        "/kep/tj/sfgx/1.txt": "1",
        "/kep/tj/tinzhishiyong/1.txt": "1",
        "/kep/tj/wzydcs/1.txt": "0",  # never equals the click counter: no rest reminder
        "/kep/tj/guanggao/1.txt": "墨桐轩广告",
        "/kep/tj/guanggao/2.txt": bench.SITE + "/ad.html",
        "/kep/tj/guanggao/3.txt": "86",
        "/kep/tj/qidonghuayu/1.txt": "欢迎来到墨桐轩美文",
    }
    sentence = "窗外的梧桐叶子在风里轻轻摇着，阳光落在书页上。"
    for word in bench.CATEGORY_WORDS:
        files[f"/kep/{word}/2.txt"] = "1,2,3"
        files[f"/kep/{word}/1.txt"] = f"{bench.SITE}/zvkpt/{word}/"
        for number in (1, 2, 3):
            text = bench.gbk(f"梧桐{number}<be>")
            while len(text) < ARTICLE_SIZE:
                text += bench.gbk(sentence * 8 + "<be>")
            files[f"/zvkpt/{word}/{number}.txt"] = text[:ARTICLE_SIZE]
    return files


class Runner:
    def __init__(self, log_dir):
        self.log_dir = log_dir
        self.count = 0
        self.probe = bench.build_exe("tests/bench/speed_probe.exe")

    def start(self, exe, args=()):
        self.count += 1
        name = f"{self.count:04d}-{os.path.splitext(os.path.basename(exe))[0]}"
        return bench.Program(exe, [str(a) for a in args], log_dir=self.log_dir, name=name)

    def probe_records(self, *args, timeout=300):
        """Runs speed_probe; returns its output as (word, value) pairs."""
        program = self.start(self.probe, args)
        try:
            code = program.wait(timeout)
        except subprocess.TimeoutExpired:
            program.end()
            raise RuntimeError(f"speed_probe {' '.join(map(str, args))} did not end")
        with open(program.stdout_path, "rb") as f:
            words = f.read().decode("latin-1").replace("\r", "").split()
        if code != 0:
            with open(program.stderr_path, "rb") as f:
                err = f.read().decode("latin-1", "replace").strip()
            raise RuntimeError(f"speed_probe {' '.join(map(str, args))} failed ({code}): {err}")
        return [(words[i], float(words[i + 1])) for i in range(0, len(words) - 1, 2)]


def values(records, word):
    return [v for w, v in records if w == word]


def spread(samples):
    return min(samples), statistics.median(samples), max(samples)


def row(label, samples, unit="ms"):
    lo, mid, hi = spread(samples)
    return f"  {label:<34} {lo:8.1f} {mid:8.1f} {hi:8.1f}  {unit}"


def measure(rounds):
    runner = Runner(os.path.join(bench.RUN_DIR, "logs", "speed"))
    reader = bench.build_exe(bench.READER_EXE)
    trivial = bench.build_exe("tests/bench/trivial_window.exe")
    site, probe_url = bench.SITE, f"http://127.0.0.1:{bench.PROBE_PORT}/"
    root = os.path.join(bench.RUN_DIR, "speed-content")
    bench.write_tree(root, content_tree())
    server = bench.ContentServer(root, os.path.join(bench.RUN_DIR, "logs", "speed-server"))
    # A program that lives through the whole run keeps the virtual desktop up between the others,
    # as in the tests; without one it ends and comes back with the next program.
    driver = bench.Driver(runner.log_dir)
    article = f"{site}/zvkpt/qgmw/1.txt"
    results = {delay: {"reader": [], "reader created": [], "trivial": [], "plain": [], "click": [],
                       "picked": [], "get": [], "pumps": [], "commit": []} for delay in DELAYS}
    try:
        # The delays take turns within a round, so that both meet the same load of the machine.
        # One round first that is not counted: the first start of each program reads it from disk.
        for r in range(rounds + 1):
            for delay in DELAYS:
                server.delay(delay)
                got = results[delay]
                shown_reader = runner.probe_records("launch", bench.windows_path(reader))
                shown_trivial = runner.probe_records("launch", bench.windows_path(trivial))
                plain = runner.probe_records("plain", site, probe_url)
                if r == 0:
                    continue
                got["reader"] += values(shown_reader, "shown")
                got["reader created"] += values(shown_reader, "created")
                got["trivial"] += values(shown_trivial, "shown")
                got["plain"] += values(plain, "work")
        for delay in DELAYS:
            server.delay(delay)
            got = results[delay]
            program = runner.start(reader)
            try:
                records = runner.probe_records("clicks", MEMORY_CLICKS if delay == 0 else rounds)
                program.wait(30)
            finally:
                program.end()
            got["click"] = values(records, "click")
            got["picked"] = values(records, "picked")
            got["commit"] = values(records, "commit")
            got["get"] = values(runner.probe_records("get", article, rounds), "get")
            got["pumps"] = values(runner.probe_records("pumps", PUMPS, rounds), "pumps")
    finally:
        driver.close()
        server.stop()
    return results


def report(results, rounds):
    lines = [f"speed of the reader under wine64: {rounds} runs each, min / median / max"]
    for delay, got in results.items():
        med = {k: statistics.median(v) for k, v in got.items() if v}
        lines += ["", f"server delay {delay} ms per request", "  start-up"]
        lines.append(row("reader, start to window shown", got["reader"]))
        lines.append(row("reader, start to window created", got["reader created"]))
        lines.append(row("trivial window, start to shown", got["trivial"]))
        lines.append(row("plain client's start-up work", got["plain"]))
        target = 1.15 if delay == 0 else 1.05
        ratio = (med["reader"] - med["trivial"]) / med["plain"]
        lines.append(f"  (reader - trivial) / plain client = {ratio:.2f}   (target <= {target})")
        lines.append(f"  click ({len(got['click'])} clicks)")
        lines.append(row("click on 发现 to article in box", got["click"]))
        lines.append(row("click on 发现 to end of picking", got["picked"]))
        lines.append(row("one plain GET of the article", got["get"]))
        lines.append(row(f"{PUMPS} empty event pumps", got["pumps"]))
        excess = med["click"] - med["get"] - med["pumps"]
        lines.append(f"  click - (GET + pumps) = {excess:.1f} ms   (target <= 10)")
        if len(got["commit"]) == 2:
            before, after = (v / (1 << 20) for v in got["commit"])
            lines.append(f"  committed memory: {before:.1f} MB before, {after:.1f} MB after "
                         f"{len(got['click'])} clicks")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rounds", type=int, default=11, help="runs of every figure (default 11)")
    args = ap.parse_args()
    up = os.path.join(REPO, "tests", "e2e", "bench-up.sh")
    down = os.path.join(REPO, "tests", "e2e", "bench-down.sh")
    log = os.path.join(os.path.dirname(bench.RUN_DIR), "speed-bench-up.log")
    with open(log, "wb") as out:
        if subprocess.run([up], stdin=subprocess.DEVNULL, stdout=out, stderr=out).returncode != 0:
            print(f"speed bench: the bench did not come up, see {log}", file=sys.stderr)
            return 1
    try:
        results = measure(args.rounds)
    finally:
        subprocess.run([down], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    print(report(results, args.rounds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
