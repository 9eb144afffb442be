"""The kit as a board receives it: the installed module directory, the two
archives of it, an unpacked archive run beside a host game directory, and
the files for the board's file area and the manual.

Usage: kit_test.py CMAKE CPACK BUILD_DIR SOURCE_DIR VERSION ARCH MANDIR [TEST...]"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

CMAKE = CPACK = BUILD = SOURCE = VERSION = ARCH = MANDIR = None
PROGRAMS = {"igmsetup", "teaser"}
DELIVERED = ["TC.Cfg", "TC.Doc", "WhatsNew.125", "History.Doc", "SYSOP.TXT"]


def expected_files():
    return PROGRAMS | set(DELIVERED) | {"FILE_ID.DIZ", MANDIR + "/man1/igmsetup.1", MANDIR + "/man6/teaser.6"}


def files_below(top):
    found = set()
    for directory, _, names in os.walk(top):
        found |= {os.path.relpath(os.path.join(directory, name), top) for name in names}
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


class ScratchTest(unittest.TestCase):
    def scratch(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        return directory.name


class KitInstallTest(ScratchTest):
    def test_install_lays_out_the_module_directory(self):
        prefix = self.scratch()
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
        self.assertEqual(files_below(prefix), expected_files())
        for program in PROGRAMS:
            self.assertTrue(os.stat(os.path.join(prefix, program)).st_mode & stat.S_IXUSR, program)
        for name in DELIVERED:
            self.assertEqual(read(os.path.join(prefix, name)), read(os.path.join(SOURCE, "dist", name)), name)
        self.assertEqual(read(os.path.join(prefix, "FILE_ID.DIZ")), read(os.path.join(BUILD, "dist", "FILE_ID.DIZ")))
        for page, source in [("man1/igmsetup.1", "setup/igmsetup.1"), ("man6/teaser.6", "teaser/teaser.6")]:
            self.assertEqual(read(os.path.join(prefix, MANDIR, page)), read(os.path.join(SOURCE, source)), page)

    def test_archives_hold_the_layout_and_run_beside_a_host_game(self):
        out = self.scratch()
        subprocess.run([CPACK, "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out], check=True,
                       capture_output=True)
        name = "tamberlyncitadel-%s-linux-%s" % (VERSION, ARCH)
        archives = {entry for entry in os.listdir(out) if os.path.isfile(os.path.join(out, entry))}
        self.assertEqual(archives, {name + ".tar.gz", name + ".zip"})

        with tarfile.open(os.path.join(out, name + ".tar.gz")) as tar:
            members = {m.name.removeprefix("./"): m for m in tar.getmembers() if m.isfile()}
            self.assertEqual(set(members), expected_files())
            for program in PROGRAMS:
                self.assertTrue(members[program].mode & stat.S_IXUSR, program)
        with zipfile.ZipFile(os.path.join(out, name + ".zip")) as archive:
            entries = {i.filename: i for i in archive.infolist() if not i.is_dir()}
            self.assertEqual(set(entries), expected_files())
            for program in PROGRAMS:
                self.assertTrue((entries[program].external_attr >> 16) & stat.S_IXUSR, program)

        # Unpacked as a sysop does it: into the empty directory made for the module.
        board = self.scratch()
        module = os.path.join(board, "TC")
        os.mkdir(module)
        subprocess.run(["tar", "-xzf", os.path.join(out, name + ".tar.gz")], cwd=module, check=True)
        shutil.copytree(os.path.join(SOURCE, "demo", "LORD"), os.path.join(board, "LORD"))
        version = subprocess.run(["./igmsetup", "--version"], cwd=module, capture_output=True, timeout=30)
        self.assertEqual((version.returncode, version.stdout, version.stderr),
                         (0, ("igmsetup (Tamberlyncitadel) %s\n" % VERSION).encode(), b""))
        self.install_through_a_link_and_quit(board, module)

    def install_through_a_link_and_quit(self, board, module):
        """The sysop's first run: the two directories set in TC.Cfg, TC.EXE put
        beside the kit, and igmsetup started through a link from another
        directory. It still reads the TC.Cfg beside the link's target, and
        enters the module in the host game's list."""
        lord_before = read(os.path.join(board, "LORD", "3RDPARTY.DAT"))
        dos_module = module.replace("/", "\\") + "\\"
        with open(os.path.join(module, "TC.Cfg"), "rb") as f:
            settings = f.read().split(b"\r\n")[2:]
        with open(os.path.join(module, "TC.Cfg"), "wb") as f:
            f.write(b"\r\n".join([os.path.join(board, "LORD").replace("/", "\\").encode() + b"\\",
                                   dos_module.encode()] + settings))
        shutil.copy(os.path.join(SOURCE, "demo", "TC.EXE"), module)
        os.mkdir(os.path.join(board, "bin"))
        os.symlink(os.path.join(module, "igmsetup"), os.path.join(board, "bin", "igmsetup"))

        sys.path.insert(0, os.path.join(SOURCE, "setup", "testing"))
        from pty_terminal import Terminal

        t = Terminal()
        self.addCleanup(t.close)
        before = t.stty()
        t.start(["bin/igmsetup"], board)
        menu = lambda: t.text(4, 12, 25) == "Make your choice, mortal:"  # noqa: E731
        t.wait_for(menu)
        t.send(b"i")
        t.wait_for(lambda: any("Press <ENTER> to continue." in line for line in t.screen.display))
        t.send(b"\r")
        t.wait_for(menu)
        t.send(b"q")
        t.wait_for(lambda: t.text(28, 25, 26) == "Press <ENTER> to continue.")
        t.send(b"\r")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(t.text(24, 2, 33), "Thank you for using this product.")
        self.assertEqual(t.stty(), before)
        self.assertEqual(read(os.path.join(board, "LORD", "3RDPARTY.DAT")),
                         lord_before + dos_module.encode() + b"TC.EXE *\r\n`0Tamberlyncitadel!\r\n")
        # The bank configuration belongs to the current directory.
        self.assertEqual(read(os.path.join(board, "tcbank.cfg")), b"")
        self.assertFalse(os.path.exists(os.path.join(module, "tcbank.cfg")))


class KitDocumentsTest(ScratchTest):
    def test_file_id_diz_fits_the_file_area(self):
        text = read(os.path.join(BUILD, "dist", "FILE_ID.DIZ"))
        self.assertTrue(text.endswith(b"\r\n"))
        lines = text[:-2].split(b"\r\n")
        self.assertLessEqual(len(lines), 10)
        for line in lines:
            self.assertLessEqual(len(line), 45, line)
            self.assertTrue(all(32 <= byte < 127 for byte in line), line)
        self.assertIn(VERSION.encode(), lines[0])

    def test_sysop_notes_are_plain_text(self):
        for line in read(os.path.join(SOURCE, "dist", "SYSOP.TXT")).split(b"\n"):
            self.assertLessEqual(len(line), 79, line)
            self.assertTrue(all(32 <= byte < 127 for byte in line), line)

    def test_man_pages_have_their_sections_and_format_without_warnings(self):
        sections = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES"]
        for page in ["setup/igmsetup.1", "teaser/teaser.6"]:
            path = os.path.join(SOURCE, page)
            with self.subTest(page=page):
                headings = re.findall(r'^\.SH "?([^"\n]*)"?$', read(path).decode(), re.M)
                self.assertEqual([h for h in headings if h in sections], sections)
                for device in ["-Tps", "-Tutf8"]:
                    lint = subprocess.run(["groff", "-ww", "-man", device, "-z", path], capture_output=True)
                    self.assertEqual((lint.returncode, lint.stderr.decode()), (0, ""), device)

    def test_man_page_documents_what_help_lists(self):
        help_text = subprocess.run([os.path.join(BUILD, "setup", "igmsetup"), "--help"], capture_output=True,
                                   check=True, text=True).stdout
        # Unhyphenated and on long lines, so that every word stands whole.
        page = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", "-rHY=0", "-rLL=1000n",
                               os.path.join(SOURCE, "setup", "igmsetup.1")],
                              capture_output=True, check=True, text=True).stdout
        page = re.sub(r"\s+", " ", page)
        options = re.findall(r"^  (?:(-\w), |    )(--[\w-]+)", help_text, re.M)
        variables = re.findall(r"^  ([A-Z_]+)(?:, ([A-Z_]+))? ", help_text.split("Environment:")[1], re.M)
        codes = re.findall(r"^  (\d+) ", help_text.split("Exit status:")[1], re.M)
        commands = re.findall(r"^  ([a-z]+)\b", help_text.split("Commands:")[1].split("\n\n")[0], re.M)
        settings = re.findall(r"^  ([a-z-]+) ", help_text.split("Environment:")[0].split("Commands:")[1], re.M)
        self.assertTrue(options and variables and codes and commands and settings)
        for word in [w for group in options + variables for w in group if w] + codes + commands + settings:
            self.assertTrue(re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(word), page), word + " is not in the page")


if __name__ == "__main__":
    CMAKE, CPACK, BUILD, SOURCE, VERSION, ARCH, MANDIR = sys.argv[1:8]
    unittest.main(argv=[sys.argv[0]] + sys.argv[8:])
