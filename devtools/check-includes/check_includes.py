#!/usr/bin/env python3
"""Fails when a file includes a header of a library its target does not link, directly or through others.

Every library of the tree exports a wide include root, so a wrong-direction include compiles; this check
makes the link graph the rule. Input: the targets file the build writes (cmake/ZmIncludeCheck.cmake) and
compile_commands.json. A header belongs to the library whose HEADERS file set lists it, else to the library
declared in the deepest folder that holds it (when that folder declares several, to those with sources or an
include folder of their own beside the header, else above it); headers outside the source tree, and those of
folders that declare no library, are not checked.
"""

import argparse
import json
import os
import re
import shlex
import sys
from collections import deque

LIBRARY_KINDS = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
NAME = re.compile(r"[A-Za-z0-9_.+-]+(?:::[A-Za-z0-9_.+-]+)*")
OBJECT_OUTPUT = re.compile(r"CMakeFiles/([^/]+)\.dir/")
ABSOLUTE_PATH = re.compile(r"/[^;<>$:]*")


class Target:
    def __init__(self, name, kind, folder, links, headers, homes):
        self.name = name
        self.kind = kind
        self.folder = os.path.realpath(folder)
        self.links = links
        self.headers = headers
        # Where its own files lie: the folders of its sources and the include folders inside its folder.
        self.homes = homes


def read_targets(path):
    rows = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 8:
                rows.append(fields)
    names = {row[0] for row in rows}
    targets = {}
    for name, kind, folder, links, interface, headers, sources, include_folders in rows:
        # Generator expressions such as $<LINK_ONLY:x> wrap names: every known name in the text counts.
        linked = {word for word in NAME.findall(links + " " + interface) if word in names and word != name}
        claimed = [os.path.realpath(header) for header in headers.split(";") if os.path.isabs(header)]
        folder = os.path.realpath(folder)
        homes = {os.path.dirname(os.path.realpath(os.path.join(folder, source)))
                 for source in sources.split(";") if source and not source.endswith("-NOTFOUND")}
        homes |= {os.path.realpath(path) for path in ABSOLUTE_PATH.findall(include_folders)
                  if within(os.path.realpath(path), folder)}
        targets[name] = Target(name, kind, folder, linked, claimed, homes)
    return targets


def reachable(targets, name):
    seen = {name}
    queue = deque([name])
    while queue:
        for linked in targets[queue.popleft()].links:
            if linked not in seen:
                seen.add(linked)
                queue.append(linked)
    return seen


class Owners:
    """Which library a header belongs to: the one that claims it, else the one declared in the deepest folder
    above it."""

    def __init__(self, targets):
        self.by_folder = {}
        self.claims = {}
        for target in targets.values():
            if target.kind in LIBRARY_KINDS:
                self.by_folder.setdefault(target.folder, []).append(target)
            for header in target.headers:
                self.claims[header] = [target.name]

    def of(self, path):
        if path in self.claims:
            return self.claims[path]
        folder = os.path.dirname(path)
        while True:
            libraries = self.by_folder.get(folder)
            if libraries:
                return self.nearest(libraries, os.path.dirname(path))
            parent = os.path.dirname(folder)
            if parent == folder:
                return []
            folder = parent

    @staticmethod
    def nearest(libraries, header_folder):
        beside = [library.name for library in libraries if header_folder in library.homes]
        above = [library.name for library in libraries if any(within(header_folder, home) for home in library.homes)]
        return sorted(beside or above or [library.name for library in libraries])


def include_folders(entry):
    arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    folders = []
    index = 0
    while index < len(arguments):
        argument = arguments[index]
        for flag in ("-iquote", "-isystem", "-I"):
            if argument == flag and index + 1 < len(arguments):
                folders.append(arguments[index + 1])
                index += 1
                break
            if argument.startswith(flag) and len(argument) > len(flag):
                folders.append(argument[len(flag):])
                break
        index += 1
    return [os.path.realpath(os.path.join(entry["directory"], folder)) for folder in folders]


def target_of(entry):
    output = entry.get("output", "")
    if not output:
        arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        output = next((arguments[i + 1] for i, a in enumerate(arguments[:-1]) if a == "-o"), "")
    match = OBJECT_OUTPUT.search(output)
    return match.group(1) if match else None


def resolve(include, includer, folders):
    for folder in [os.path.dirname(includer)] + folders:
        candidate = os.path.join(folder, include)
        if os.path.isfile(candidate):
            return os.path.realpath(candidate)
    return None


def included_headers(path, cache):
    if path not in cache:
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        cache[path] = [(text.count("\n", 0, match.start()) + 1, match.group(1)) for match in INCLUDE.finditer(text)]
    return cache[path]


def within(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def check(targets_file, compile_commands, source_root, build_root):
    targets = read_targets(targets_file)
    owners = Owners(targets)
    source_root = os.path.realpath(source_root)
    build_root = os.path.realpath(build_root)
    with open(compile_commands, encoding="utf-8") as commands:
        entries = json.load(commands)
    cache = {}
    visited = set()
    faults = set()
    for entry in entries:
        target = target_of(entry)
        if target not in targets:
            continue
        allowed = reachable(targets, target)
        folders = include_folders(entry)
        pending = [os.path.realpath(os.path.join(entry["directory"], entry["file"]))]
        while pending:
            path = pending.pop()
            if (target, path) in visited:
                continue
            visited.add((target, path))
            for line, include in included_headers(path, cache):
                header = resolve(include, path, folders)
                if header is None or not within(header, source_root) or within(header, build_root):
                    continue
                pending.append(header)
                names = owners.of(header)
                if names and not allowed.intersection(names):
                    where = os.path.relpath(path, source_root)
                    faults.add(f'{where}:{line}: "{include}" belongs to {" or ".join(names)}, '
                               f"which {target} does not link")
    for fault in sorted(faults):
        print(fault)
    return 1 if faults else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--targets", required=True, help="the targets file the build writes")
    parser.add_argument("--compile-commands", required=True, help="compile_commands.json of the build")
    parser.add_argument("--source-root", required=True, help="the folder whose headers are checked")
    parser.add_argument("--build-root", required=True, help="generated files here are not checked")
    arguments = parser.parse_args()
    return check(arguments.targets, arguments.compile_commands, arguments.source_root, arguments.build_root)


if __name__ == "__main__":
    sys.exit(main())
