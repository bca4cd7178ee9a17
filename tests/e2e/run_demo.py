"""Runs the reader of the win64 build against the demo content tree (demo/).

With a usable X display in DISPLAY the reader opens there and this waits until it ends; otherwise
it runs on the bench's Xvfb, loads one article, saves screenshots to build/demo/ and ends it.
"""
import os
import subprocess
import sys
import time

import bench

READER = bench.READER_EXE
CAPTION = bench.READER_CAPTION
NEXT_BUTTON_RECT = (705, 513, 780, 540)  # 按钮2, client coordinates


def usable_display(display):
    if not display:
        return False
    return subprocess.run(["xdpyinfo", "-display", display], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def main():
    out_dir = os.path.join(bench.REPO, "build", "demo")
    os.makedirs(out_dir, exist_ok=True)
    user_display = os.environ.get("MT_USER_DISPLAY", "")
    on_screen = usable_display(user_display)
    env = bench.bench_env()
    if on_screen:
        env["DISPLAY"] = user_display
    server = bench.ContentServer(os.path.join(bench.REPO, "demo"), os.path.join(out_dir, "logs"))
    program = bench.Program(bench.build_exe(READER), log_dir=os.path.join(out_dir, "logs"))
    try:
        if on_screen:
            print(f"demo: the reader runs on {user_display}; close it to end the demo")
            while program.running():
                time.sleep(0.5)
            return 0
        driver = bench.Driver(os.path.join(out_dir, "logs"))
        try:
            hwnd, _ = driver.find(CAPTION, timeout=60)
            time.sleep(1.0)
            shot = bench.screenshot(os.path.join(out_dir, "reader.png"))
            print(f"demo: main window up; screenshot {shot}")
            buttons = [c for c in driver.children(hwnd)
                       if c.cls == b"Button" and c.rect == NEXT_BUTTON_RECT]
            if buttons:
                driver.click(buttons[0].hwnd)
                bench.wait_until(lambda: any("/zvkpt/" in r for r in server.requests()), 30,
                                 "the first article request")
                time.sleep(1.5)
                print(f"demo: article loaded; screenshot {bench.screenshot(os.path.join(out_dir, 'reader-article.png'))}")
            driver.close_window(hwnd)
            program.wait(20)
        finally:
            driver.close()
        return 0
    finally:
        program.end()
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
