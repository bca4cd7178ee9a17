"""The uninstaller under Wine beyond the normal road: copies of it under names that the command
interpreter reads specially, a temporary folder with a space, its file still in use when Del.bat
runs, and delete_directory on a scratch drive."""
import hashlib
import os
import shutil
import subprocess
import time
import unittest

import bench
from bench import gbk, wait_until

INSTALL = "C:\\Program Files\\dravu\\"
START_MENU = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\dravu\\"
KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fern"
# A temporary folder with a space; an unquoted redirect into it would write the file at its
# first word.
TEMP = "C:\\users\\root\\Li Ming\\Temp"
TEMP_FIRST_WORD = "C:\\users\\root\\Li"
COPIES = "C:\\copies\\"
# Del.bat tries the delete up to six times, each try a program start under Wine (ping), which a
# busy machine makes slow: the bound of every wait for what the batch does.
BATCH_S = 60


def tree_state(root, skip=()):
    """{path below root: sha1 of the content, "dir" or "link"}, without the subtrees in skip."""
    state = {}
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = [d for d in dirs if os.path.normpath(os.path.join(rel, d)) not in skip]
        for d in dirs:
            path = os.path.join(folder, d)
            state[os.path.relpath(path, root)] = "link" if os.path.islink(path) else "dir"
        for f in files:
            path = os.path.join(folder, f)
            if os.path.islink(path):
                state[os.path.relpath(path, root)] = "link"
                continue
            with open(path, "rb") as content:
                state[os.path.relpath(path, root)] = hashlib.sha1(content.read()).hexdigest()
    return state


def drive_c():
    return bench.prefix_path("C:\\")


def layout_part(rel):
    """Whether a path below C:\\ belongs to the install layout that the uninstaller removes."""
    rel = rel.replace(os.sep, "\\")
    return any(rel == part.rstrip("\\") or rel.startswith(part)
               for part in (INSTALL[3:], START_MENU[3:]))


class UnsetupCase(bench.BenchCase):
    def setUp(self):
        super().setUp()
        self.driver.mouse(1000, 20, "move")
        for folder in (INSTALL, START_MENU, COPIES):
            shutil.rmtree(bench.prefix_path(folder), ignore_errors=True)
        self.wine("reg", "delete", "HKLM\\" + KEY, "/f", check=False)
        self.use_temp_folder(TEMP)

    def wine(self, *args, check=True):
        """A Wine command of the bench; its output, decoded."""
        env = bench.bench_env()
        out_path = os.path.join(self.log_dir, "wine-command.out")
        os.makedirs(self.log_dir, exist_ok=True)
        with open(out_path, "wb") as out:
            code = subprocess.run([env["MT_WINE"], *args], env=env, cwd=bench.RUN_DIR, stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=subprocess.DEVNULL, timeout=60).returncode
        if check:
            self.assertEqual(code, 0, args)
        with open(out_path, "rb") as f:
            return f.read().decode("gbk").replace("\r\n", "\n")

    def use_temp_folder(self, folder):
        """TEMP and TMP of the programs started from now on; the bench's own come back afterwards."""
        os.makedirs(bench.prefix_path(folder), exist_ok=True)
        for name in ("TEMP", "TMP"):
            old = self.driver.reg_get("HKCU", "Environment", name)
            self.addCleanup(self.restore_environment, name, old)
            self.wine("reg", "add", "HKCU\\Environment", "/v", name, "/t", "REG_SZ", "/d", folder, "/f")
        self.assertEqual(self.wine("cmd", "/c", "echo [%TEMP%] [%TMP%]").strip(), f"[{folder}] [{folder}]")

    def restore_environment(self, name, old):
        if old is None:
            self.wine("reg", "delete", "HKCU\\Environment", "/v", name, "/f", check=False)
            return
        kind = {1: "REG_SZ", 2: "REG_EXPAND_SZ"}[old[0]]
        self.wine("reg", "add", "HKCU\\Environment", "/v", name, "/t", kind, "/d",
                  old[1].rstrip(b"\0").decode("gbk"), "/f")

    def install_layout(self):
        """The program files in the install and Start-menu folders, as setup leaves them."""
        for folder in (INSTALL, START_MENU):
            unix = bench.prefix_path(folder)
            os.makedirs(unix)
            shutil.copy(bench.build_exe("reader/墨桐轩美文.exe"), unix)
            shutil.copy(bench.build_exe("unsetup/unsetup.exe"), unix)

    def child_at(self, hwnd, left, top):
        for c in self.driver.children(hwnd):
            if c.rect[:2] == (left, top):
                return c
        raise AssertionError(f"no control at {left},{top}")

    def start_and_remove(self, exe, name="unsetup"):
        """Starts the uninstaller from exe (a Linux path), presses 卸载 and waits for its end."""
        prog = self.start(exe, name=name)

        def removal_window():
            for w in self.driver.windows():
                if w.visible and w.caption == b"" and w.rect[2] - w.rect[0] == 350 and w.rect[3] - w.rect[1] == 200:
                    return w.hwnd, w.pid
            return None

        removal, pid = wait_until(removal_window, 10, "the uninstaller's window")
        self.driver.watch(pid)
        self.shot(name, removal)
        self.on_window(exe)
        self.driver.click_at(self.child_at(removal, 76, 152).hwnd, 10, 10)
        self.assertEqual(self.driver.wait_exit(pid, 20), 0)
        prog.wait(20)

    def on_window(self, exe):
        """Runs once the uninstaller's window is up, before 卸载."""


class Copies(UnsetupCase):
    # Copy names, with the files that the name's words, carets and percent signs would name to a
    # command interpreter that read them bare.
    CASES = [
        ("卸载 程序縷 (2).exe", ["卸载", "程序縷", "(2).exe"]),
        ("x & mkdir y & z.exe", ["x", "z.exe"]),
        ("a^b.exe", ["ab.exe"]),
        ("u%OS%x.exe", ["uWindows_NTx.exe", "ux.exe"]),
        ("50%.exe", ["50.exe"]),
    ]

    def test_each_copy_deletes_exactly_itself(self):
        temp_decoy = bench.prefix_path(TEMP_FIRST_WORD)
        with open(temp_decoy, "wb") as f:
            f.write(b"a file of the user's")
        for number, (name, decoys) in enumerate(self.CASES, 1):
            with self.subTest(name=name):
                self.install_layout()
                folder = bench.prefix_path(f"{COPIES}{number}\\")
                os.makedirs(folder)
                copy = os.path.join(folder, name)
                shutil.copy(bench.build_exe("unsetup/unsetup.exe"), copy)
                for decoy in decoys:
                    with open(os.path.join(folder, decoy), "wb") as f:
                        f.write(b"decoy " + gbk(decoy))
                before = tree_state(drive_c(), skip={"windows"})

                self.start_and_remove(copy, name=f"unsetup-{number}")
                batch = os.path.join(folder, "Del.bat")
                wait_until(lambda: not os.path.lexists(batch), BATCH_S, "Del.bat gone")
                self.assertFalse(os.path.lexists(copy), "the copy is gone")
                after = tree_state(drive_c(), skip={"windows"})
                self.assertEqual([k for k in after if layout_part(k)], [], "the layout is removed")
                copy_rel = os.path.relpath(copy, drive_c())
                self.assertEqual({k: v for k, v in after.items() if not layout_part(k)},
                                 {k: v for k, v in before.items() if not layout_part(k) and k != copy_rel})
        with open(temp_decoy, "rb") as f:
            self.assertEqual(f.read(), b"a file of the user's")


class FileInUse(UnsetupCase):
    HOLD_S = 2.0

    def on_window(self, exe):
        self.held = bench.windows_path(exe)
        self.driver.hold(self.held)
        self.addCleanup(self.driver.call, "release", bench._hex(self.held), check=False)
        self.pressed = time.monotonic()

    def test_file_held_after_remove_goes_once_released(self):
        self.install_layout()
        exe = bench.prefix_path(INSTALL + "unsetup.exe")
        batch = bench.prefix_path(INSTALL + "Del.bat")
        self.start_and_remove(exe)

        def still_waiting():
            self.assertTrue(os.path.exists(exe), "deleted while held")
            self.assertTrue(os.path.exists(batch), "Del.bat gave up while the file was held")
            return time.monotonic() - self.pressed >= self.HOLD_S
        wait_until(still_waiting, 10, f"{self.HOLD_S} s after 卸载")
        self.driver.release(self.held)

        def file_gone():
            if os.path.exists(exe):
                self.assertTrue(os.path.exists(batch), "Del.bat went before the uninstaller's file")
                return False
            return True
        wait_until(file_gone, BATCH_S, "the uninstaller's file deleted once released")
        wait_until(lambda: not os.path.lexists(batch), BATCH_S, "Del.bat gone after it")
        self.assertEqual(self.driver.listdir(INSTALL), [])


class DeleteDirectoryOnScratchDrive(bench.BenchCase):
    """delete_directory itself (through net_probe) on X:, a scratch drive, which is also the UNC
    share \\\\scratch\\share. No spelling here can reach another drive."""

    TREE = {
        "top.txt": b"top",
        "tree\\a.txt": b"a",
        "tree\\sub\\b.txt": b"b",
        "卸载 树\\c.txt": b"c",
        "unc tree\\d.txt": b"d",
        "rel\\e.txt": b"e",
    }
    # (path, current directory or None)
    ROOTS = [
        ("", None), ("   ", None), ("\t", None), (" \t ", None),
        ("X:", None), ("x:", None), ("  X:", None), ("X:\\", None), ("\tX:\\", None), ("X:/", None),
        ("X:\\\\", None), ("X:\\/", None), ("X:\\\\\\", None), ("X:\\ ", None), ("X:\\...", None),
        ("X:\\.", None), ("X:\\..", None), ("X:.", None), ("X:..", None), ("X:\\tree\\..", None),
        ("X:\\tree\\sub\\..\\..", None), ("X:\\tree\\..\\.", None), ("X:/tree/..", None),
        (".", "X:\\"), ("..", "X:\\tree"), ("..\\..", "X:\\tree\\sub"), ("\\", "X:\\tree"),
        ("\\\\?\\X:\\", None), ("\\\\?\\x:\\", None), ("\\\\?\\X:", None), ("\\\\?\\X:/", None),
        ("\\\\?\\X:\\tree\\..", None), ("\\\\.\\X:\\", None), ("\\\\.\\X:", None),
        ("\\\\.\\X:\\tree\\..", None), ("//?/X:/", None), ("//./X:/", None), ("  \\\\?\\X:\\", None),
        ("\\??\\X:\\", "X:\\tree"), ("\\\\?\\GLOBALROOT\\??\\X:\\", None),
        ("\\\\scratch\\share", None), ("\\\\scratch\\share\\", None), ("//scratch/share/", None),
        ("\\\\scratch\\share\\tree\\..", None), ("\\\\scratch", None), ("\\\\scratch\\", None),
        ("\\\\?\\UNC\\scratch\\share\\", None), ("\\\\?\\UNC\\scratch\\share", None),
        ("\\\\?\\unc\\scratch\\share\\tree\\..", None), ("\\\\.\\UNC\\scratch\\share\\", None),
    ]
    # (path, current directory or None, folder of TREE that goes)
    FOLDERS = [
        ("X:\\tree\\", None, "tree"),
        ("\\\\?\\X:\\卸载 树", None, "卸载 树"),
        ("\\\\scratch\\share\\unc tree", None, "unc tree"),
        ("rel", "X:\\", "rel"),
    ]

    def setUp(self):
        super().setUp()
        self.scratch = os.path.join(bench.RUN_DIR, "scratch-drive")
        devices = os.path.join(bench.RUN_DIR, "prefix", "dosdevices")
        links = [(os.path.join(devices, "x:"), self.scratch),
                 (os.path.join(devices, "unc", "scratch", "share"), self.scratch)]
        for link, target in links:
            os.makedirs(os.path.dirname(link), exist_ok=True)
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(target, link)
            self.addCleanup(lambda link=link: os.path.lexists(link) and os.remove(link))
        self.make_tree()

    def make_tree(self):
        shutil.rmtree(self.scratch, ignore_errors=True)
        for rel, content in self.TREE.items():
            path = os.path.join(self.scratch, *rel.split("\\"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
        return tree_state(self.scratch)

    def delete_directory(self, path, cwd):
        args = ["deldir", bench._hex(path)] + ([bench._hex(cwd)] if cwd else [])
        self.runs = getattr(self, "runs", 0) + 1
        prog = self.start(bench.build_exe("tests/e2e/net_probe.exe"), args, name=f"net_probe-{self.runs}")
        self.assertEqual(prog.wait(60), 0, path)
        with open(prog.stdout_path, "rb") as f:
            return f.read().splitlines()[-1].strip()

    def test_roots_in_every_spelling_are_refused(self):
        whole = self.make_tree()
        for path, cwd in self.ROOTS:
            with self.subTest(path=path, cwd=cwd):
                try:
                    self.assertEqual(self.delete_directory(path, cwd), b"0")
                    self.assertEqual(tree_state(self.scratch), whole)
                finally:
                    self.make_tree()

    def test_folders_are_deleted_whatever_their_spelling(self):
        for path, cwd, folder in self.FOLDERS:
            with self.subTest(path=path):
                whole = self.make_tree()
                self.assertEqual(self.delete_directory(path, cwd), b"1")
                left = {k: v for k, v in whole.items() if k != folder and not k.startswith(folder + os.sep)}
                self.assertEqual(tree_state(self.scratch), left)


if __name__ == "__main__":
    unittest.main()
