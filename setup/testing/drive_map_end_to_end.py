"""igmsetup in a pseudo-terminal on a board whose directories are DOS paths:
TC.Cfg names C:\\LORD\\ and C:\\DOORS\\TC\\, and IGMSETUP_DRIVES maps C to a
directory, as the DOS emulator mounts it.

Usage: drive_map_end_to_end.py PATH_TO_IGMSETUP"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_terminal import Terminal  # noqa: E402

PROGRAM = None
OTHER_MODULE = b"C:\\DOORS\\GLIMMER\\GLIMMER.EXE *\r\n`0Glimmerwood Grove\r\n"
OUR_ENTRY = b"C:\\DOORS\\TC\\TC.EXE *\r\n`0Tamberlyncitadel!\r\n"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class DriveMapEndToEndTest(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        drive = os.path.join(directory.name, "c")
        self.list = os.path.join(drive, "LORD", "3RDPARTY.DAT")
        write(self.list, OTHER_MODULE)
        write(os.path.join(drive, "LORD", "LOGNOW.TXT"), b"")
        write(os.path.join(drive, "DOORS", "TC", "TC.EXE"), b"MZ")
        program_dir = os.path.join(directory.name, "prog")
        self.config = b"C:\\LORD\\\r\nC:\\DOORS\\TC\\\r\n" + b"0\r\n" * 20
        write(os.path.join(program_dir, "TC.Cfg"), self.config)
        shutil.copy(PROGRAM, program_dir)
        self.program_dir = program_dir
        self.drive = drive
        self.terminal = Terminal()
        self.addCleanup(self.terminal.close)

    def start(self, drives_variable, *arguments):
        self.terminal.env["IGMSETUP_DRIVES"] = drives_variable
        self.terminal.start(["./" + os.path.basename(PROGRAM), *arguments], self.program_dir)

    def row(self, row):
        return self.terminal.text(1, row, 80).rstrip()

    def command(self, key, result):
        """Presses a main-menu key, waits for its result on row 14 and the
        prompt, and goes back to the menu with Enter."""
        t = self.terminal
        t.send(key)
        t.wait_for(lambda: self.row(14) == result and "Press <ENTER>" in self.row(16))
        t.send(b"\r")
        t.wait_for(lambda: self.row(14) == "" and "mortal:" in self.row(12))

    def test_install_and_remove_with_dos_paths(self):
        self.start("C=" + self.drive)
        self.install_and_remove()

    def test_the_option_wins_over_the_variable(self):
        self.start("C=" + os.path.join(self.drive, "elsewhere"), "--drives=C=" + self.drive)
        self.install_and_remove()

    def test_a_broken_map_is_told_without_its_control_characters(self):
        # A DOSBox configuration is the BBS user's file: its lines reach the
        # sysop's terminal only as text.
        conf = os.path.join(self.program_dir, "dosbox.conf")
        write(conf, b"[autoexec]\nmount c\x1b[2J\n")
        cases = [("C:rel\x1b[2J", (), b'igmsetup: IGMSETUP_DRIVES: "C:rel\\x1b[2J" is not a drive letter'),
                 ("", ("--drives=@" + conf,), b'line 2 "mount c\\x1b[2J" names no drive letter')]
        for variable, arguments, expected in cases:
            with self.subTest(variable=variable, arguments=arguments):
                terminal = Terminal()
                self.addCleanup(terminal.close)
                terminal.env["IGMSETUP_DRIVES"] = variable
                terminal.start(["./" + os.path.basename(PROGRAM), *arguments], self.program_dir)
                self.assertEqual(terminal.wait_exit(), 64)
                self.assertIn(expected, bytes(terminal.output))
                self.assertNotIn(b"\x1b[2J", bytes(terminal.output))

    def install_and_remove(self):
        t = self.terminal
        t.wait_for(lambda: "mortal:" in self.row(12))
        self.command(b"i", "   Tamberlyncitadel has been successfully installed.")
        self.assertEqual(read(self.list), OTHER_MODULE + OUR_ENTRY)
        self.command(b"u", "   Tamberlyncitadel has been successfully removed.")
        self.assertEqual(read(self.list), OTHER_MODULE)
        t.send(b"q")
        t.wait_for(lambda: "Press <ENTER> to continue." in self.row(25))
        t.send(b"\r")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(read(os.path.join(self.program_dir, "TC.Cfg")), self.config)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
