"""The include check on a tree of three small libraries: base <- middle <- top (top links middle only)."""

import contextlib
import io
import json
import os
import tempfile
import unittest

from check_includes import check

SOURCES = {
    "base/Base.h": "#pragma once\n",
    "base/Base.cpp": '#include "base/Base.h"\n',
    "middle/Middle.h": '#pragma once\n#include "base/Base.h"\n',
    "middle/Middle.cpp": '#include "middle/Middle.h"\n#include <vector>\n',
    "top/Top.cpp": '#include "middle/Middle.h"\n// Reached through middle.\n#include "base/Base.h"\n',
    "shared/Types.h": "#pragma once\n",
}

# name, kind, folder, links, interface links, claimed headers, sources, include folders
TARGETS = [
    ("base", "STATIC_LIBRARY", "base", "", "", "", "Base.cpp", ""),
    ("middle", "STATIC_LIBRARY", "middle", "base", "base", "", "Middle.cpp", ""),
    ("middle_stand_in", "SHARED_LIBRARY", "middle", "", "", "", "testprograms/StandIn.cpp", ""),
    ("top", "EXECUTABLE", "top", "$<LINK_ONLY:middle>", "", "", "Top.cpp", ""),
    ("shared_types", "INTERFACE_LIBRARY", "declarations", "", "", "shared/Types.h", "", ""),
    ("top_helpers", "STATIC_LIBRARY", "top", "", "", "", "Helpers.cpp", ""),
    ("top_support", "INTERFACE_LIBRARY", "top", "", "", "", "", "$<BUILD_INTERFACE:{root}/top/include>"),
]


class IncludeCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.folder.name)
        for path, text in SOURCES.items():
            self.write(path, text)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)

    def run_check(self):
        build = os.path.join(self.root, "build")
        os.makedirs(build, exist_ok=True)
        targets = os.path.join(build, "targets.txt")
        with open(targets, "w", encoding="utf-8") as file:
            for name, kind, folder, links, interface, headers, sources, include_folders in TARGETS:
                claimed = os.path.join(self.root, headers) if headers else "headers-NOTFOUND"
                file.write(f"{name}\t{kind}\t{os.path.join(self.root, folder)}\t{links}\t{interface}\t{claimed}"
                           f"\t{sources}\t{include_folders.format(root=self.root)}\n")
        commands = [{"directory": build, "file": os.path.join(self.root, path),
                     "command": f"c++ -I{self.root} -isystem /usr/include -o {path.split('/')[0]}/CMakeFiles/"
                                f"{path.split('/')[0]}.dir/{os.path.basename(path)}.o -c {path}"}
                    for path in SOURCES if path.endswith(".cpp") and not path.startswith("shared/")]
        compile_commands = os.path.join(build, "compile_commands.json")
        with open(compile_commands, "w", encoding="utf-8") as file:
            json.dump(commands, file)
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            code = check(targets, compile_commands, self.root, build)
        return code, output.getvalue()

    def test_tree_that_follows_its_links_passes(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_wrong_direction_include_fails_naming_file_line_and_libraries(self):
        self.write("base/Base.cpp", '#include "base/Base.h"\n#include "middle/Middle.h"\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertEqual(output, 'base/Base.cpp:2: "middle/Middle.h" belongs to middle, which base does not link\n')

    def test_wrong_include_inside_an_included_header_fails(self):
        self.write("base/Base.h", '#pragma once\n#include "middle/Middle.h"\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('base/Base.h:2: "middle/Middle.h" belongs to middle, which base does not link', output)

    def test_header_claimed_by_a_library_belongs_to_it_not_to_its_folder(self):
        self.write("middle/Middle.cpp", '#include "middle/Middle.h"\n#include "shared/Types.h"\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('"shared/Types.h" belongs to shared_types, which middle does not link', output)

    def test_of_two_libraries_in_one_folder_the_one_with_sources_beside_the_header_owns_it(self):
        self.write("middle/testprograms/StandIn.h", "#pragma once\n")
        self.write("top/Top.cpp", '#include "middle/Middle.h"\n#include "middle/testprograms/StandIn.h"\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertEqual(output, 'top/Top.cpp:2: "middle/testprograms/StandIn.h" belongs to middle_stand_in, '
                                 "which top does not link\n")

    def test_a_library_without_sources_owns_the_headers_of_its_include_folder(self):
        self.write("top/include/Support.h", "#pragma once\n")
        self.write("top/Top.cpp", '#include "middle/Middle.h"\n#include "include/Support.h"\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertEqual(output, 'top/Top.cpp:2: "include/Support.h" belongs to top_support, which top does not link\n')

    def test_headers_outside_the_tree_are_not_checked(self):
        self.write("base/Base.cpp", '#include "base/Base.h"\n#include "stdio.h"\n#include "absent/Missing.h"\n')
        self.assertEqual(self.run_check(), (0, ""))


if __name__ == "__main__":
    unittest.main()
