#!/usr/bin/env python3
"""Fails on an include against the link graph or a header's restriction, on a cycle in the link graph, and on a
setting address spelt outside its header.

A file must not include a header of a library its target does not link, directly or through others, nor a
header that only its own subsystem may include (RESTRICTED_HEADERS) from elsewhere. Every library of the tree
exports a wide include root, so a wrong-direction include compiles; this check makes the link graph the rule,
and the graph itself must have no cycle: inside a cycle any library may include any other's headers unnoticed.
A link group ($<LINK_GROUP:RESCAN,...>) links a cycle all the same and is reported too.

Libraries of the program stand on floors (ZM_FLOORS, cmake/ZmTargets.cmake, lowest first): a library may link,
and include the headers of, libraries of its own floor or lower only. Without floors the graph only has to have
no cycle, and a subsystem can come to lean on one meant to stand above it without anyone deciding so. Tests and
test helpers (folders named in TEST_FOLDERS) may include from any floor their target links. The stand-ins stand
on floors of their own below the program's (STAND_IN_FLOORS, by folder): the suite's shared libraries on those of
the platform, as at home they stand on Win32, so a stand-in of the platform neither links nor includes one of the
suite's libraries (but for the pairs STAND_IN_REACH_ALLOWED names).

It also fails on an engine setting address (a u"zemrocfg://..." text) in the program's own sources outside the
header of setting names (SETTING_NAMES): a misspelt address reads as "not set" without an error, so each is
spelt once. Tests, in folders named in TEST_FOLDERS, may state the stored address as it is. And it fails on what
breaks the rules on the program's sources of source_rules.py: a broadcast code made from a number, a bare
standard mutex, a look-up of the application's context where the object could be handed it, and a helper that
only hands on what a global look-up gives.

Input: the targets file the build writes (cmake/ZmIncludeCheck.cmake), with the floors in order on its first
line, and compile_commands.json. A header belongs to the library whose HEADERS file set lists it, else to the
library declared in the deepest folder that holds it (when that folder declares several, to those with sources
or an include folder of their own beside the header, else above it); headers outside the source tree, and those
of folders that declare no library, are not checked.
"""

import argparse
import json
import os
import re
import shlex
import sys
from collections import deque

from source_rules import source_rule_faults

LIBRARY_KINDS = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
NAME = re.compile(r"[A-Za-z0-9_.+-]+(?:::[A-Za-z0-9_.+-]+)*")
OBJECT_OUTPUT = re.compile(r"CMakeFiles/([^/]+)\.dir/")
ABSOLUTE_PATH = re.compile(r"/[^;<>$:]*")

# Headers that only the files of the listed folders (or the listed files) may include, relative to the source
# root. The application object is the composition root: subsystems reach it through the abstract application
# context, so only the application's own folders, its program's main among them, include its header. The
# settings-password gate's tests drive the gate inside the running application, whose message pump answers
# its prompts.
RESTRICTED_HEADERS = {
    "src/app/object/Zm5_App.h": ("src/app", "src/settings/tests"),
}

# The floors of the stand-ins, lowest first, each with its folders (relative to the source root); a library
# declared under one of them that names no floor of its own stands on the floor of the deepest folder holding it.
STAND_IN_FLOORS = (("platform", ("platform",)), ("suite", ("platform/suite",)))
# Each stand-in that reaches a library of a higher stand-in floor all the same, with why.
STAND_IN_REACH_ALLOWED = {
    ("hlapi", "suite_http"): "the HTML engine fetches the http addresses of a page through the suite's http client",
}

SETTING_NAMES = "src/engine/interfaces/SettingNames.h"
SETTING_ADDRESS = re.compile(r'u"zemrocfg://')
TEST_FOLDERS = {"tests", "testing"}
SOURCE_SUFFIXES = (".h", ".cpp")


FLOORS_LINE = "floors"


class Target:
    def __init__(self, name, kind, folder, links, headers, homes, floor):
        self.name = name
        self.kind = kind
        self.folder = os.path.realpath(folder)
        self.links = links
        self.headers = headers
        # Where its own files lie: the folders of its sources and the include folders inside its folder.
        self.homes = homes
        # The floor's name, or "" for a target that stands on none (tests, programs, the platform layers).
        self.floor = floor


class Floors:
    """The floors in order, lowest first, and which floor each target stands on."""

    def __init__(self, names, targets, allowed=()):
        self.rank = {name: index for index, name in enumerate(names)}
        self.targets = targets
        self.allowed = set(allowed)

    def of(self, name):
        return self.targets[name].floor if name in self.targets else ""

    def above(self, higher, lower):
        """Whether target higher stands on a floor above target lower's; targets without a floor never do."""
        high, low = self.of(higher), self.of(lower)
        return bool(high and low) and self.rank[high] > self.rank[low] and (lower, higher) not in self.allowed

    def named(self, name):
        return f"{name} ({self.of(name)})"


def read_targets(path):
    """The targets by name, and the floors' names in order."""
    rows = []
    floors = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 2 and fields[0] == FLOORS_LINE:
                floors = [name for name in fields[1].split(";") if name]
            elif len(fields) == 9:
                rows.append(fields)
    names = {row[0] for row in rows}
    targets = {}
    for name, kind, folder, links, interface, headers, sources, include_folders, floor in rows:
        # Generator expressions such as $<LINK_ONLY:x> wrap names: every known name in the text counts.
        linked = {word for word in NAME.findall(links + " " + interface) if word in names and word != name}
        claimed = [os.path.realpath(header) for header in headers.split(";") if os.path.isabs(header)]
        folder = os.path.realpath(folder)
        homes = {os.path.dirname(os.path.realpath(os.path.join(folder, source)))
                 for source in sources.split(";") if source and not source.endswith("-NOTFOUND")}
        homes |= {os.path.realpath(path) for path in ABSOLUTE_PATH.findall(include_folders)
                  if within(os.path.realpath(path), folder)}
        targets[name] = Target(name, kind, folder, linked, claimed, homes, floor)
    return targets, floors


def with_stand_in_floors(targets, floors, source_root, stand_in_floors=STAND_IN_FLOORS):
    """The floors with the stand-ins' that hold a library below the program's; each stand-in without a floor
    gets the one of the deepest folder that holds it."""
    source_root = os.path.realpath(source_root)
    folders = sorted(((os.path.join(source_root, folder), floor) for floor, places in stand_in_floors
                      for folder in places), key=lambda pair: -len(pair[0]))
    for target in targets.values():
        if not target.floor and target.kind in LIBRARY_KINDS:
            target.floor = next((floor for folder, floor in folders if within(target.folder, folder)), "")
    held = {target.floor for target in targets.values()}
    return [floor for floor, _ in stand_in_floors if floor in held] + floors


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


def link_cycles(targets):
    """The strongly connected components of more than one target in the link graph, each sorted, in order."""
    index = {}
    lowest = {}
    stack = []
    on_stack = set()
    components = []

    def visit(name):
        index[name] = lowest[name] = len(index)
        stack.append(name)
        on_stack.add(name)
        for linked in sorted(targets[name].links):
            if linked not in index:
                visit(linked)
                lowest[name] = min(lowest[name], lowest[linked])
            elif linked in on_stack:
                lowest[name] = min(lowest[name], index[linked])
        if lowest[name] == index[name]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == name:
                    break
            if len(component) > 1:
                components.append(sorted(component))

    for name in sorted(targets):
        if name not in index:
            visit(name)
    return sorted(components)


def shortest_cycle_through(targets, members):
    """The shortest way from the first member back to itself, staying inside the members."""
    start = members[0]
    inside = set(members)
    came_from = {}
    queue = deque([start])
    while queue:
        name = queue.popleft()
        for linked in sorted(targets[name].links & inside):
            if linked == start:
                path = [name]
                while path[-1] != start:
                    path.append(came_from[path[-1]])
                return path[::-1] + [start]
            if linked not in came_from:
                came_from[linked] = name
                queue.append(linked)
    raise ValueError(f"{start} lies on no cycle among {', '.join(members)}")


def cycle_faults(targets):
    return [f"{', '.join(members)} link each other in a cycle: {' -> '.join(shortest_cycle_through(targets, members))}"
            for members in link_cycles(targets)]


def floor_link_faults(targets, floors):
    return [f"{floors.named(name)} links {floors.named(linked)}, a higher floor"
            for name in sorted(targets) for linked in sorted(targets[name].links) if floors.above(linked, name)]


def floor_include_fault(header_owners, includer_owners, floors):
    """Why a header of a higher floor may not be included here, or None; a header some library of the
    includer's floor or lower owns is no fault."""
    for includer in includer_owners:
        if header_owners and all(floors.above(owner, includer) for owner in header_owners):
            return f"belongs to {' or '.join(map(floors.named, header_owners))}, above {floors.named(includer)}"
    return None


def in_tests(path, source_root):
    return not TEST_FOLDERS.isdisjoint(os.path.relpath(path, source_root).split(os.sep))


def restricted_fault(header, includer, source_root, restricted):
    allowed = restricted.get(os.path.relpath(header, source_root))
    if allowed is None or any(within(includer, os.path.join(source_root, place)) for place in allowed):
        return None
    return f"may be included only from {' or '.join(allowed)}"


def setting_address_faults(source_root):
    """Each line of the program's sources, tests aside, that spells a setting address outside SETTING_NAMES."""
    faults = []
    for folder, subfolders, files in os.walk(os.path.join(source_root, "src")):
        subfolders[:] = sorted(name for name in subfolders if name not in TEST_FOLDERS)
        for name in sorted(files):
            where = os.path.relpath(os.path.join(folder, name), source_root)
            if not name.endswith(SOURCE_SUFFIXES) or where == SETTING_NAMES:
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as source:
                faults += [f"{where}:{number}: a setting address outside {SETTING_NAMES}"
                           for number, line in enumerate(source, 1) if SETTING_ADDRESS.search(line)]
    return faults


def check(targets_file, compile_commands, source_root, build_root, restricted=RESTRICTED_HEADERS,
          stand_in_reach_allowed=STAND_IN_REACH_ALLOWED):
    targets, floor_names = read_targets(targets_file)
    floors = Floors(with_stand_in_floors(targets, floor_names, source_root), targets, stand_in_reach_allowed)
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
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        pending = [source]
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
                where = os.path.relpath(path, source_root)
                names = owners.of(header)
                if names and not allowed.intersection(names):
                    faults.add(f'{where}:{line}: "{include}" belongs to {" or ".join(names)}, '
                               f"which {target} does not link")
                if not in_tests(path, source_root):
                    includers = [target] if path == source else owners.of(path)
                    too_high = floor_include_fault(names, includers, floors)
                    if too_high:
                        faults.add(f'{where}:{line}: "{include}" {too_high}')
                restriction = restricted_fault(header, path, source_root, restricted)
                if restriction:
                    faults.add(f'{where}:{line}: "{include}" {restriction}')
    faults.update(setting_address_faults(source_root))
    faults.update(source_rule_faults(source_root))
    graph_faults = cycle_faults(targets) + floor_link_faults(targets, floors)
    for fault in graph_faults + sorted(faults):
        print(fault)
    return 1 if graph_faults or faults else 0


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
