#!/usr/bin/env python3
"""The floor plan held by the includes under setup/, teaser/ and term/.

A folder's sources include only the folders below it; tests (and testing/)
may include any folder, since they run the whole program in-process. term/,
the terminal layer both programs link, is below every folder of both and
includes neither; the teaser includes nothing of igmsetup. Only
console/terminal/ and term/ include the terminal library, and the terminal
output is taken only by main.cpp. The folders are the README's.

Usage: floor_plan_test.py SOURCE_DIR README
"""
import os
import re
import sys

# What each folder's sources may include besides themselves, lowest first;
# igmsetup's folders are under setup/ and may all include term/.
SETUP_ALLOWED = {
    "console": set(),
    "console/tty": {"console"},
    "console/output": {"console", "console/tty"},
    "console/terminal": {"console", "console/tty", "console/output"},
    "dos": {"console"},
    "frame": {"console", "dos"},
    "config": {"console", "dos", "frame"},
    "docs": {"console", "dos", "frame"},
    "lord": {"console", "dos", "frame", "config"},
    "screen": {"console", "dos", "frame", "config", "docs", "lord"},
    "commands": {"console", "dos", "frame", "config", "docs", "lord", "screen"},
    "main.cpp": {"console", "console/tty", "console/output", "console/terminal", "dos", "frame", "config", "docs", "lord",
                 "screen", "commands"},
}
ALLOWED = {"setup/" + folder: {"setup/" + each for each in allowed} | {"term"}
           for folder, allowed in SETUP_ALLOWED.items()}
ALLOWED.update({
    "setup/testing": None,  # the tests' own helpers: anything
    "term": set(),
    "teaser": {"term"},
})
TREES = ["setup", "teaser", "term"]
BINDINGS = {"setup/console/output", "setup/console/terminal"}
LIBRARY_USERS = {"setup/console/terminal", "term"}
CURSES = re.compile(r'^\s*#\s*include\s*[<"](n?curses(w/)?\w*\.h|ncursesw/\w+\.h|term\.h)[>"]', re.M)
LOCAL = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def is_test(path):
    return re.search(r"(_test|_fuzz)\.cpp$|_test_\w+\.h$", path) is not None or path.startswith("setup/testing/")


def folder_of(path):
    return "setup/main.cpp" if path == "setup/main.cpp" else os.path.dirname(path)


def included_folder(folder, included):
    """The folder an include names: term/'s own, else the tree's, whose
    includes are relative to the tree (setup/) or the folder (teaser/)."""
    if included.startswith("term/"):
        return "term"
    tree = folder.split("/")[0]
    if tree == "setup":
        return "setup/" + os.path.dirname(included) if os.path.dirname(included) else folder
    return os.path.normpath(os.path.join(folder, os.path.dirname(included)))


def sources(root):
    for tree in TREES:
        for directory, _, files in os.walk(os.path.join(root, tree)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    full = os.path.join(directory, name)
                    yield os.path.relpath(full, root), full


def broken_rules(root):
    """Every include that breaks a rule, as one line each."""
    faults = []
    uses = {}
    for path, full in sorted(sources(root)):
        folder = folder_of(path)
        with open(full, encoding="utf-8") as source:
            text = source.read()
        if folder not in ALLOWED:
            faults.append(f"{path}: folder {folder}/ is not in the floor plan")
            continue
        if CURSES.search(text) and folder not in LIBRARY_USERS:
            faults.append(f"{path}: includes the terminal library outside setup/console/terminal/ and term/")
        for included in LOCAL.findall(text):
            target = included_folder(folder, included)
            if target == folder:
                continue
            if target in BINDINGS and folder not in (target, "setup/main.cpp") and folder not in BINDINGS \
                    and not is_test(path):
                faults.append(f"{path}: takes the output {target}/, which only main.cpp takes")
            elif not is_test(path) and ALLOWED[folder] is not None and target not in ALLOWED[folder]:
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
        rows = re.findall(r"^\| `((?:setup|term|teaser)/?[^`]*)` \|", text.read(), re.M)
    return {row.rstrip("/") for row in rows}


def main():
    root, readme = sys.argv[1], sys.argv[2]
    faults = broken_rules(root)
    in_readme = readme_folders(readme)
    for folder in sorted(set(ALLOWED) ^ in_readme):
        where = "README's folder table" if folder not in in_readme else "floor plan of this test"
        faults.append(f"{folder}: missing from the {where}")
    for fault in faults:
        print(fault)
    print(f"floor plan: {len(faults)} broken rule(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
