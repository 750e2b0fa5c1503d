#!/usr/bin/env python3
"""Fails when a tracked C++ file of the project is not laid out as .clang-format says.

The files are those `make format` formats: the C++ sources and headers git tracks, outside Resources/ and
third_party/. Outside a git checkout there is no such list, so the check says so and reports itself skipped
(exit status 77, which ctest counts as skipped).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
PATHSPECS = ["*.cpp", "*.h", ":!:Resources/", ":!:third_party/"]
VIOLATION = re.compile(r"^(.+?):(\d+):\d+: (?:error|warning): code should be clang-formatted", re.MULTILINE)
UNREADABLE_STYLE = re.compile(r"^Error reading .*$", re.MULTILINE)
# Files per clang-format run: keeps each command line far below the system's limit.
BATCH = 200


def git(root, *arguments):
    return subprocess.run(["git", *arguments], cwd=root, capture_output=True, text=True)


class NotACheckout(Exception):
    pass


def tracked_files(root):
    """The files to check; NotACheckout when root is not the top of a git checkout."""
    if shutil.which("git") is None:
        raise NotACheckout("git is missing")
    toplevel = git(root, "rev-parse", "--show-toplevel")
    if toplevel.returncode != 0:
        raise NotACheckout(toplevel.stderr.strip())
    if os.path.realpath(toplevel.stdout.strip()) != os.path.realpath(root):
        raise NotACheckout(f"the checkout is {toplevel.stdout.strip()}")
    listed = git(root, "ls-files", "-z", "--", *PATHSPECS)
    if listed.returncode != 0:
        raise RuntimeError(f"git ls-files failed: {listed.stderr.strip()}")
    # A file deleted in the work tree but not yet in the index is not there to check.
    return [name for name in listed.stdout.split("\0") if name and os.path.isfile(os.path.join(root, name))]


def violations(root, clang_format, files, batch):
    """Each badly laid out file with its first such line and how many places differ."""
    found = {}
    for start in range(0, len(files), batch):
        result = subprocess.run([clang_format, "--dry-run", "-Werror", *files[start:start + batch]], cwd=root,
                                capture_output=True, text=True)
        places = VIOLATION.findall(result.stderr)
        unreadable = UNREADABLE_STYLE.search(result.stderr)
        if unreadable:
            raise RuntimeError(f"{clang_format} failed: {unreadable.group(0)}")
        if result.returncode != 0 and not places:
            raise RuntimeError(f"{clang_format} failed: {result.stderr.strip()}")
        for name, line in places:
            first, count = found.get(name, (int(line), 0))
            found[name] = (min(first, int(line)), count + 1)
    return found


def check(root, clang_format="clang-format-16", batch=BATCH):
    if shutil.which(clang_format) is None:
        print(f"{clang_format} is missing; devtools/install-deps.sh installs it")
        return 1
    try:
        files = tracked_files(root)
    except NotACheckout as reason:
        print(f"{root} is not the top of a git checkout ({reason}), so there is no list of tracked files to "
              "check: skipped")
        return SKIPPED
    try:
        found = violations(root, clang_format, files, batch)
    except RuntimeError as error:
        print(error)
        return 1
    for name, (line, count) in sorted(found.items()):
        print(f"{name}:{line}: not laid out as .clang-format says ({count} {'place' if count == 1 else 'places'})")
    if found:
        print(f"{len(found)} of {len(files)} files differ; `make format` lays them out")
    return 1 if found else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-root", required=True, help="the top of the project's git checkout")
    parser.add_argument("--clang-format", default="clang-format-16", help="the clang-format to check with")
    arguments = parser.parse_args()
    return check(arguments.source_root, arguments.clang_format)


if __name__ == "__main__":
    sys.exit(main())
