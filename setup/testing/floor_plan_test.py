#!/usr/bin/env python3
"""The floor plan held by the includes under setup/.

A folder's sources include only the folders below it; tests (and testing/)
may include any folder, since they run the whole program in-process. Only
console/terminal/ includes the terminal library, and the two terminal
bindings are taken only by main.cpp. The folders are the README's.

Usage: floor_plan_test.py SETUP_DIR README
"""
import os
import re
import sys

# What each folder's sources may include besides themselves, lowest first.
ALLOWED = {
    "console": set(),
    "console/tty": {"console"},
    "console/bbs": {"console", "console/tty"},
    "console/terminal": {"console", "console/tty", "console/bbs"},
    "dos": {"console"},
    "frame": {"console", "dos"},
    "config": {"console", "dos", "frame"},
    "docs": {"console", "dos", "frame"},
    "lord": {"console", "dos", "frame", "config"},
    "screen": {"console", "dos", "frame", "config", "docs", "lord"},
    "commands": {"console", "dos", "frame", "config", "docs", "lord", "screen"},
    "main.cpp": {"console", "console/tty", "console/bbs", "console/terminal", "dos", "frame", "config", "docs", "lord",
                 "screen", "commands"},
    "testing": None,  # the tests' own helpers: anything
}
BINDINGS = {"console/bbs", "console/terminal"}
CURSES = re.compile(r'^\s*#\s*include\s*[<"](n?curses(w/)?\w*\.h|ncursesw/\w+\.h|term\.h)[>"]', re.M)
LOCAL = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def is_test(path):
    return re.search(r"(_test|_fuzz)\.cpp$|_test_\w+\.h$", path) is not None or path.startswith("testing/")


def folder_of(path):
    return "main.cpp" if path == "main.cpp" else os.path.dirname(path)


def sources(setup_dir):
    for root, _, files in os.walk(setup_dir):
        for name in files:
            if name.endswith((".cpp", ".h")):
                full = os.path.join(root, name)
                yield os.path.relpath(full, setup_dir), full


def broken_rules(setup_dir):
    """Every include that breaks a rule, as one line each."""
    faults = []
    uses = {}
    for path, full in sorted(sources(setup_dir)):
        folder = folder_of(path)
        with open(full, encoding="utf-8") as source:
            text = source.read()
        if folder not in ALLOWED:
            faults.append(f"{path}: folder {folder}/ is not in the floor plan")
            continue
        if CURSES.search(text) and folder != "console/terminal":
            faults.append(f"{path}: includes the terminal library outside console/terminal/")
        for included in LOCAL.findall(text):
            target = os.path.dirname(included)
            if target == folder:
                continue
            if target in BINDINGS and folder not in (target, "main.cpp") and folder not in BINDINGS:
                faults.append(f"{path}: takes the binding {target}/, which only main.cpp takes")
            elif not is_test(path) and target not in ALLOWED[folder]:
                faults.append(f"{path}: {folder}/ may not include {target}/ ({included})")
            if not is_test(path):
                uses.setdefault(folder, set()).add(target)
    faults += cycles(uses)
    return faults


def cycles(uses):
    """A cycle between folders of the program's sources, as a fault line."""
    faults = []
    state = {}

    def visit(folder, trail):
        state[folder] = "open"
        for target in sorted(uses.get(folder, ())):
            if state.get(target) == "open":
                faults.append("cycle between folders: " + " -> ".join(trail + [folder, target]))
            elif target not in state:
                visit(target, trail + [folder])
        state[folder] = "done"

    for folder in sorted(uses):
        if folder not in state:
            visit(folder, [])
    return faults


def readme_folders(readme):
    with open(readme, encoding="utf-8") as text:
        rows = re.findall(r"^\| `setup/([^`]*)` \|", text.read(), re.M)
    return {row.rstrip("/") for row in rows}


def main():
    setup_dir, readme = sys.argv[1], sys.argv[2]
    faults = broken_rules(setup_dir)
    in_readme = readme_folders(readme)
    for folder in sorted(set(ALLOWED) ^ in_readme):
        where = "README's folder table" if folder not in in_readme else "floor plan of this test"
        faults.append(f"setup/{folder}: missing from the {where}")
    for fault in faults:
        print(fault)
    print(f"floor plan: {len(faults)} broken rule(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
