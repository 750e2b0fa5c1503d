"""The include check on a tree of three small libraries: base <- middle <- top (top links middle only), and on a
tree laid out like the program's application object and one subsystem."""

import contextlib
import io
import json
import os
import tempfile
import unittest

from check_includes import check
from layers import floor_table

SOURCES = {
    "base/Base.h": "#pragma once\n",
    "base/Base.cpp": '#include "base/Base.h"\n',
    "middle/Middle.h": '#pragma once\n#include "base/Base.h"\n',
    "middle/Middle.cpp": '#include "middle/Middle.h"\n#include <vector>\n',
    "top/Top.cpp": '#include "middle/Middle.h"\n// Reached through middle.\n#include "base/Base.h"\n',
    "shared/Types.h": "#pragma once\n",
}

# name, kind, folder, links, interface links, claimed headers, sources, include folders[, floor]
TARGETS = [
    ("base", "STATIC_LIBRARY", "base", "", "", "", "Base.cpp", ""),
    ("middle", "STATIC_LIBRARY", "middle", "base", "base", "", "Middle.cpp", ""),
    ("middle_stand_in", "SHARED_LIBRARY", "middle", "", "", "", "testprograms/StandIn.cpp", ""),
    ("top", "EXECUTABLE", "top", "$<LINK_ONLY:middle>", "", "", "Top.cpp", ""),
    ("shared_types", "INTERFACE_LIBRARY", "declarations", "", "", "shared/Types.h", "", ""),
    ("top_helpers", "STATIC_LIBRARY", "top", "", "", "", "Helpers.cpp", ""),
    ("top_support", "INTERFACE_LIBRARY", "top", "", "", "", "", "$<BUILD_INTERFACE:{root}/top/include>"),
]


class PlantedTree(unittest.TestCase):
    """A tree of sources with its targets file and compile_commands.json; each source compiles into the target
    target_of names (by default, its top folder's name)."""

    sources = {}
    targets = []
    floors = []
    include_root = ""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.folder.name)
        self.compiled = {}
        self.targets = list(self.targets)
        for path, text in self.sources.items():
            self.write(path, text)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, path, text, target=None):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)
        if path.endswith(".cpp") and not path.startswith("shared/"):
            self.compiled[path] = target or self.target_of(path)

    @staticmethod
    def target_of(path):
        return path.split("/")[0]

    def link(self, name, links):
        self.targets = [(row[0], row[1], row[2], links) + row[4:] if row[0] == name else row for row in self.targets]

    def write_targets(self):
        build = os.path.join(self.root, "build")
        os.makedirs(build, exist_ok=True)
        targets = os.path.join(build, "targets.txt")
        with open(targets, "w", encoding="utf-8") as file:
            file.write(f"floors\t{';'.join(self.floors)}\n")
            for row in self.targets:
                name, kind, folder, links, interface, headers, sources, include_folders = row[:8]
                floor = row[8] if len(row) > 8 else ""
                claimed = os.path.join(self.root, headers) if headers else "headers-NOTFOUND"
                file.write(f"{name}\t{kind}\t{os.path.join(self.root, folder)}\t{links}\t{interface}\t{claimed}"
                           f"\t{sources}\t{include_folders.format(root=self.root)}\t{floor}\n")
        return targets

    def run_check(self, **options):
        build = os.path.join(self.root, "build")
        targets = self.write_targets()
        include = os.path.join(self.root, self.include_root)
        commands = [{"directory": build, "file": os.path.join(self.root, path),
                     "command": f"c++ -I{include} -isystem /usr/include -o {target}/CMakeFiles/{target}.dir/"
                                f"{os.path.basename(path)}.o -c {path}"}
                    for path, target in self.compiled.items()]
        compile_commands = os.path.join(build, "compile_commands.json")
        with open(compile_commands, "w", encoding="utf-8") as file:
            json.dump(commands, file)
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            code = check(targets, compile_commands, self.root, build, **options)
        return code, output.getvalue()


class IncludeCheckTest(PlantedTree):
    sources = SOURCES
    targets = TARGETS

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

    def test_targets_that_link_each_other_fail_naming_the_cycle(self):
        cases = [
            ("a plain link back", [("base", "middle")],
             ["base, middle link each other in a cycle: base -> middle -> base"]),
            ("a link-only link back", [("base", "$<LINK_ONLY:middle>")],
             ["base, middle link each other in a cycle: base -> middle -> base"]),
            ("a link group", [("base", "$<LINK_GROUP:RESCAN,middle,base>")],
             ["base, middle link each other in a cycle: base -> middle -> base"]),
            ("a longer way round", [("base", "top_helpers"), ("top_helpers", "middle")],
             ["base, middle, top_helpers link each other in a cycle: base -> top_helpers -> middle -> base"]),
            ("two separate cycles",
             [("base", "middle"), ("top_helpers", "top_support"), ("top_support", "top_helpers")],
             ["base, middle link each other in a cycle: base -> middle -> base",
              "top_helpers, top_support link each other in a cycle: top_helpers -> top_support -> top_helpers"]),
        ]
        for name, links, expected in cases:
            with self.subTest(name):
                self.targets = list(TARGETS)
                for target, linked in links:
                    self.link(target, linked)
                code, output = self.run_check()
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), expected)

    def test_a_target_linked_by_two_others_is_no_cycle(self):
        self.link("top_helpers", "middle;base")
        self.assertEqual(self.run_check(), (0, ""))

    def test_restricted_header_may_be_included_from_its_own_folders_and_named_files_only(self):
        self.write("top/Top.cpp", '#include "middle/Middle.h"\n')
        self.write("top/Helpers.cpp", '#include "middle/Middle.h"\n', target="top_helpers")
        self.link("top_helpers", "middle")
        code, output = self.run_check(restricted={"middle/Middle.h": ("middle", "top/Top.cpp")})
        self.assertEqual(code, 1)
        self.assertEqual(output, 'top/Helpers.cpp:1: "middle/Middle.h" may be included only from middle or '
                                 "top/Top.cpp\n")


# The application object, its program and one subsystem with its tests, which link the application object as
# the program does, so that only the rule on the application object's header speaks.
APPLICATION_SOURCES = {
    "src/app/object/Zm5_App.h": "#pragma once\n",
    "src/app/object/Zm5_App.cpp": '#include "app/object/Zm5_App.h"\n',
    "src/app/main/Main.cpp": '#include "app/object/Zm5_App.h"\n',
    "src/settings/Gate.h": "#pragma once\n",
    "src/settings/Gate.cpp": '#include "settings/Gate.h"\n',
    "src/settings/tests/GateTestSupport.h": '#pragma once\n#include "settings/Gate.h"\n',
    "src/settings/tests/GateTest.cpp": '#include "settings/tests/GateTestSupport.h"\n',
}

APPLICATION_TARGETS = [
    ("app_object", "STATIC_LIBRARY", "src/app/object", "settings_gate", "", "", "Zm5_App.cpp", ""),
    ("zemroui", "EXECUTABLE", "src/app/main", "app_object", "", "", "Main.cpp", ""),
    ("settings_gate", "STATIC_LIBRARY", "src/settings", "", "", "", "Gate.cpp", ""),
    ("settings_gate_tests", "EXECUTABLE", "src/settings", "settings_gate;app_object", "", "", "tests/GateTest.cpp",
     ""),
]

# The rule as the tree would have it without the exceptions it names, so the planted subsystem has none.
APPLICATION_ONLY = {"src/app/object/Zm5_App.h": ("src/app",)}

TARGET_OF_FOLDER = {"src/app/object": "app_object", "src/app/main": "zemroui", "src/settings": "settings_gate",
                    "src/settings/tests": "settings_gate_tests"}


class ApplicationObjectHeaderTest(PlantedTree):
    sources = APPLICATION_SOURCES
    targets = APPLICATION_TARGETS
    include_root = "src"

    @staticmethod
    def target_of(path):
        return TARGET_OF_FOLDER[os.path.dirname(path)]

    def test_the_application_and_its_main_include_the_application_object(self):
        self.assertEqual(self.run_check(restricted=APPLICATION_ONLY), (0, ""))

    def test_a_subsystem_including_the_application_object_fails_even_where_it_links_it(self):
        cases = [
            ("a test's source", "src/settings/tests/GateTest.cpp",
             '#include "settings/tests/GateTestSupport.h"\n#include "app/object/Zm5_App.h"\n',
             ['src/settings/tests/GateTest.cpp:2: "app/object/Zm5_App.h" may be included only from src/app']),
            ("a header it includes", "src/settings/tests/GateTestSupport.h",
             '#pragma once\n#include "settings/Gate.h"\n#include "app/object/Zm5_App.h"\n',
             ['src/settings/tests/GateTestSupport.h:3: "app/object/Zm5_App.h" may be included only from src/app']),
            ("the library, which does not link it either", "src/settings/Gate.cpp",
             '#include "settings/Gate.h"\n#include "app/object/Zm5_App.h"\n',
             ['src/settings/Gate.cpp:2: "app/object/Zm5_App.h" belongs to app_object, which settings_gate does not '
              "link",
              'src/settings/Gate.cpp:2: "app/object/Zm5_App.h" may be included only from src/app']),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                self.write(path, text)
                code, output = self.run_check(restricted=APPLICATION_ONLY)
                self.write(path, APPLICATION_SOURCES[path])
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), expected)


class SettingAddressTest(PlantedTree):
    """The setting addresses of the program are spelt in their header; its tests may spell them too."""

    sources = dict(APPLICATION_SOURCES, **{
        "src/engine/interfaces/SettingNames.h": 'constexpr const char16_t* kGateOn = u"zemrocfg://zemro5/Gate/On";\n',
        "src/settings/tests/GateTest.cpp": '#include "settings/tests/GateTestSupport.h"\n'
                                           'const char16_t* kStored = u"zemrocfg://zemro5/Gate/On";\n',
        "src/settings/testing/GateFixture.h": '#pragma once\n'
                                              'const char16_t* kStored = u"zemrocfg://zemro5/Gate/On";\n',
    })
    targets = APPLICATION_TARGETS
    include_root = "src"

    @staticmethod
    def target_of(path):
        return TARGET_OF_FOLDER[os.path.dirname(path)]

    def test_addresses_in_their_header_and_in_tests_pass(self):
        self.assertEqual(self.run_check(restricted=APPLICATION_ONLY), (0, ""))

    def test_an_address_spelt_in_the_program_elsewhere_fails_naming_file_and_line(self):
        cases = [
            ("a source", "src/settings/Gate.cpp",
             '#include "settings/Gate.h"\nint on = Read(u"zemrocfg://zemro5/Gate/On");\n',
             ["src/settings/Gate.cpp:2: a setting address outside src/engine/interfaces/SettingNames.h"]),
            ("a header, by a section of addresses", "src/settings/Gate.h",
             '#pragma once\n\nconstexpr std::u16string_view kSection = u"zemrocfg://zemro5/Gate/";\n',
             ["src/settings/Gate.h:3: a setting address outside src/engine/interfaces/SettingNames.h"]),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                self.write(path, text)
                code, output = self.run_check(restricted=APPLICATION_ONLY)
                self.write(path, APPLICATION_SOURCES[path])
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), expected)


# The layers of the scans: the application object links the scans' user interface, which sits on the settings
# frame and the scans' low library; the tests of the scans link the application object as the scans' tests do.
LAYERED_SOURCES = {
    "src/app/object/Zm5_App.h": "#pragma once\n",
    "src/app/object/Zm5_App.cpp": '#include "app/object/Zm5_App.h"\n#include "scan/ui/ExplorerScan.h"\n',
    "src/app/frame/Zm5_Frame.h": "#pragma once\n",
    "src/app/frame/Zm5_Frame.cpp": '#include "app/frame/Zm5_Frame.h"\n',
    "src/scan/ScanTasks.h": "#pragma once\n",
    "src/scan/ScanTasks.cpp": '#include "scan/ScanTasks.h"\n',
    "src/scan/ui/ExplorerScan.h": '#pragma once\n#include "app/frame/Zm5_Frame.h"\n#include "scan/ScanTasks.h"\n',
    "src/scan/ui/ExplorerScan.cpp": '#include "scan/ui/ExplorerScan.h"\n',
    "src/scan/tests/ExplorerScanTest.cpp": '#include "scan/ui/ExplorerScan.h"\n',
}

LAYERED_TARGETS = [
    ("app_object", "STATIC_LIBRARY", "src/app/object", "app_frame;scan_ui", "", "", "Zm5_App.cpp", ""),
    ("app_frame", "STATIC_LIBRARY", "src/app/frame", "", "", "", "Zm5_Frame.cpp", ""),
    ("scan", "STATIC_LIBRARY", "src/scan", "", "", "", "ScanTasks.cpp", ""),
    ("scan_ui", "STATIC_LIBRARY", "src/scan/ui", "app_frame;scan", "", "", "ExplorerScan.cpp", ""),
    ("scan_tests", "EXECUTABLE", "src/scan", "scan;scan_ui;app_object", "", "", "tests/ExplorerScanTest.cpp", ""),
]

LAYERED_TARGET_OF_FOLDER = {"src/app/object": "app_object", "src/app/frame": "app_frame", "src/scan": "scan",
                            "src/scan/ui": "scan_ui", "src/scan/tests": "scan_tests"}


class SubsystemLayersTest(PlantedTree):
    """The program's own rule on the application object's header, with the scans' libraries around it."""

    sources = LAYERED_SOURCES
    targets = LAYERED_TARGETS
    include_root = "src"

    @staticmethod
    def target_of(path):
        return LAYERED_TARGET_OF_FOLDER[os.path.dirname(path)]

    def test_the_layers_as_laid_out_pass(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_the_scans_including_what_lies_above_them_fail(self):
        cases = [
            ("the application object from the scans' user interface", "src/scan/ui/ExplorerScan.cpp",
             '#include "scan/ui/ExplorerScan.h"\n#include "app/object/Zm5_App.h"\n',
             ['src/scan/ui/ExplorerScan.cpp:2: "app/object/Zm5_App.h" belongs to app_object, which scan_ui does not '
              "link",
              'src/scan/ui/ExplorerScan.cpp:2: "app/object/Zm5_App.h" may be included only from src/app or '
              "src/settings/tests"]),
            ("the application object from the scans' low library", "src/scan/ScanTasks.cpp",
             '#include "scan/ScanTasks.h"\n#include "app/object/Zm5_App.h"\n',
             ['src/scan/ScanTasks.cpp:2: "app/object/Zm5_App.h" belongs to app_object, which scan does not link',
              'src/scan/ScanTasks.cpp:2: "app/object/Zm5_App.h" may be included only from src/app or '
              "src/settings/tests"]),
            ("the application object from a test that links it", "src/scan/tests/ExplorerScanTest.cpp",
             '#include "scan/ui/ExplorerScan.h"\n#include "app/object/Zm5_App.h"\n',
             ['src/scan/tests/ExplorerScanTest.cpp:2: "app/object/Zm5_App.h" may be included only from src/app or '
              "src/settings/tests"]),
            ("the settings frame from the scans' low library", "src/scan/ScanTasks.cpp",
             '#include "scan/ScanTasks.h"\n#include "app/frame/Zm5_Frame.h"\n',
             ['src/scan/ScanTasks.cpp:2: "app/frame/Zm5_Frame.h" belongs to app_frame, which scan does not link']),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                self.write(path, text)
                code, output = self.run_check()
                self.write(path, LAYERED_SOURCES[path])
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), expected)

    def test_the_settings_frame_linking_a_subsystem_above_it_is_a_cycle(self):
        self.link("app_frame", "scan_ui")
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertEqual(output.splitlines(),
                         ["app_frame, scan_ui link each other in a cycle: app_frame -> scan_ui -> app_frame"])


# The three libraries on floors; top_helpers stands on none, as a test program or a platform layer would.
FLOOR_TARGETS = [row + (floor,) for row, floor in zip(TARGETS, ("ground", "upper", "upper", "", "", "", ""))]


class FloorsTest(PlantedTree):
    """A library links and includes its own floor and those below only; tests and test helpers may include what
    their target links."""

    sources = SOURCES
    targets = FLOOR_TARGETS
    floors = ["ground", "upper"]

    def set_floor(self, name, floor):
        self.targets = [row[:8] + (floor,) if row[0] == name else row for row in self.targets]

    def test_a_tree_whose_links_go_down_or_across_passes(self):
        self.assertEqual(self.run_check(), (0, ""))
        self.set_floor("middle", "ground")
        self.assertEqual(self.run_check(), (0, ""))

    def test_a_library_reaching_up_a_floor_fails_naming_both_ends_and_their_floors(self):
        cases = [
            ("a link and the include of its header", None, {"base": "upper", "middle": "ground"},
             ["middle (ground) links base (upper), a higher floor",
              'middle/Middle.h:2: "base/Base.h" belongs to base (upper), above middle (ground)']),
            ("an include from a source", ("top/Helpers.cpp", '#include "middle/Middle.h"\n'),
             {"top_helpers": "ground"},
             ["top_helpers (ground) links middle (upper), a higher floor",
              'top/Helpers.cpp:1: "middle/Middle.h" belongs to middle (upper), above top_helpers (ground)']),
        ]
        for name, source, floors, expected in cases:
            with self.subTest(name):
                self.targets = list(FLOOR_TARGETS)
                for target, floor in floors.items():
                    self.set_floor(target, floor)
                if source:
                    self.write(*source, target="top_helpers")
                    self.link("top_helpers", "middle")
                code, output = self.run_check()
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), expected)

    def test_tests_and_test_helpers_may_include_up_a_floor_their_target_links(self):
        self.set_floor("top_helpers", "ground")
        self.link("top_helpers", "middle")
        self.write("top/tests/HelpersTest.cpp", '#include "middle/Middle.h"\n', target="top_helpers")
        self.write("top/testing/Fixture.h", '#pragma once\n#include "middle/Middle.h"\n')
        self.write("top/testing/Fixture.cpp", '#include "top/testing/Fixture.h"\n', target="top_helpers")
        code, output = self.run_check()
        self.assertEqual(output.splitlines(), ["top_helpers (ground) links middle (upper), a higher floor"])
        self.assertEqual(code, 1)


# The program's sources as the rules on them would have them: the broadcast codes named in their header, which
# makes them from numbers, a lock that says what it guards, the context handed to the object that needs it and
# looked up only where the named list allows it, and tests that keep to their own ways.
RULED_SOURCES = dict(APPLICATION_SOURCES, **{
    "src/notify/core/AppEvent.h": "#pragma once\nenum class AppEvent : unsigned long { kTasksChanged = 1 };\n"
                                  "constexpr unsigned long EventCode(AppEvent event) {\n"
                                  "  return static_cast<unsigned long>(event);\n}\n"
                                  "constexpr AppEvent kFirstEvent = static_cast<AppEvent>(0);\n",
    "src/htmlui/ZmAppContext.h": "#pragma once\nclass ZmAppContext;\nZmAppServices* GetZmAppServices();\n"
                                 "inline ZmAppContext* GetZmAppContext() { return Cast(GetZmAppServices()); }\n",
    "src/htmlui/elements/SuiteErrorText.cpp": "std::u16string ErrorTextOf(DWORD code) {\n"
                                              "  ZmAppContext* context = GetZmAppContext();\n"
                                              "  return context ? Text(context->Util(), code) : u\"\";\n}\n",
    "src/settings/Gate.h": "#pragma once\n#include \"crt/Lock.h\"\n// Not a bare std::mutex.\nclass Gate {\n"
                           " public:\n  explicit Gate(ZmAppContext& context) : context_(context) {}\n"
                           "  IZemroCore* Core() { return context_.Core(); }\n\n private:\n"
                           "  ZmAppContext& context_;\n  crt::Mutex lock_;\n  int open_ ZM_GUARDED_BY(lock_) = 0;\n"
                           "  const char* name_ = \"GetZmAppContext() std::mutex AppEvent{3}\";\n};\n",
    "src/settings/Gate.cpp": '#include "settings/Gate.h"\n'
                             "void Gate::Broadcast() { context_.BroadcastNotification(AppEvent::kTasksChanged, 0); }\n"
                             "AppEvent Received(WPARAM code) { return static_cast<AppEvent>(code); }\n",
    "src/settings/tests/GateTest.cpp": '#include "settings/tests/GateTestSupport.h"\n'
                                       "std::mutex lock;\n"
                                       "ZmAppContext* context = GetZmAppContext();\n"
                                       "IZemroCore* Core() { return GetZmAppContext()->Core(); }\n"
                                       "int32_t LeadingNumber(std::u16string_view text) {\n"
                                       "  return std::atoi(crt::Utf16ToUtf8(text).c_str());\n}\n",
    "src/settings/GateWidth.cpp": "int Width(const char16_t* text) { return _wtoi(text); }\n"
                                  "bool Wide(const Gate& gate) { if (LeadingNumber(gate.Text())) { return true; } }\n"
                                  "// Not int32_t LeadingNumber(std::u16string_view text) { strtol(crt::Utf16ToUtf8(\n",
})


class SourceRulesTest(PlantedTree):
    """Broadcast codes named once, one annotated lock type, the application's context handed rather than looked
    up, and no helper over a global look-up."""

    sources = RULED_SOURCES
    targets = APPLICATION_TARGETS
    include_root = "src"

    @staticmethod
    def target_of(path):
        return TARGET_OF_FOLDER.get(os.path.dirname(path), "app_object")

    def write(self, path, text, target=None):
        # Only the planted subsystem's sources compile; the rules read every source of the tree.
        super().write(path, text, target)
        if not path.startswith(("src/settings", "src/app")):
            self.compiled.pop(path, None)

    def test_sources_that_keep_the_rules_pass(self):
        self.assertEqual(self.run_check(restricted=APPLICATION_ONLY), (0, ""))

    def test_each_broken_rule_fails_naming_file_and_line(self):
        event = "an application event made from a number; name it in src/notify/core/AppEvent.h"
        mutex = "a bare standard mutex; lock with crt::Mutex or crt::RecursiveMutex and say what it guards"
        lookup = "the application's context looked up; the object is to be handed it when it is made"
        leading = "a private leading-number reader; read it with crt/LeadingNumber.h"
        narrowed = "wide text made narrow for the C library's number reader; read it with crt/LeadingNumber.h"
        wide_long = "a number read with 64 bits where the home reads 32; read it with crt::LeadingInt32"
        cases = [
            ("a cast of a number to an event", "src/settings/Gate.cpp",
             "constexpr AppEvent kGateChanged = static_cast<AppEvent>(32);\n", [f"src/settings/Gate.cpp:1: {event}"]),
            ("a braced number, in a test too", "src/settings/tests/GateTest.cpp",
             "void Send() { window.SendNotification(AppEvent{ 0x1D }, 0); }\n",
             [f"src/settings/tests/GateTest.cpp:1: {event}"]),
            ("a functional and a C-style cast", "src/settings/Gate.h",
             "#pragma once\nconst AppEvent a = AppEvent(29);\nconst AppEvent b = (AppEvent)30;\n",
             [f"src/settings/Gate.h:2: {event}", f"src/settings/Gate.h:3: {event}"]),
            ("a bare mutex and a recursive one", "src/settings/Gate.h",
             "#pragma once\nclass Gate {\n  std::mutex lock_;\n  mutable std::recursive_mutex other_;\n};\n",
             [f"src/settings/Gate.h:3: {mutex}", f"src/settings/Gate.h:4: {mutex}"]),
            ("a look-up of the context outside the named list", "src/settings/Gate.cpp",
             "void Gate::Open() {\n  if (ZmAppContext* context = GetZmAppContext()) {\n    context->Tasks();\n  }\n}\n",
             [f"src/settings/Gate.cpp:2: {lookup}"]),
            ("a helper that returns a look-up's member", "src/settings/Gate.cpp",
             "namespace {\nZmToasterManager* Toasters() { return GetZmAppServices()->GetToasterManager(); }\n}\n",
             ["src/settings/Gate.cpp:2: Toasters() only hands on what GetZmAppServices() gives; its callers are to "
              "be handed that instead"]),
            ("a private leading-number reader under a name such readers had", "src/settings/Gate.cpp",
             "namespace {\n// The digits the text begins with.\nint32_t LeadingNumber(std::u16string_view text) {\n"
             "  return 0;\n}\nstatic long DecimalValue(const char16_t* text) { return 0; }\n}\n",
             [f"src/settings/Gate.cpp:3: {leading}", f"src/settings/Gate.cpp:6: {leading}"]),
            ("the C library's reader over wide text made narrow", "src/settings/Gate.cpp",
             "long Width(const char16_t* text) { return std::strtol(crt::Utf16ToUtf8(text).c_str(), nullptr, 10); }\n"
             "int Count(std::u16string_view text) { return atoi(crt::Utf16ToUtf8(text).c_str()); }\n",
             [f"src/settings/Gate.cpp:1: {narrowed}", f"src/settings/Gate.cpp:2: {narrowed}"]),
            ("the C library's long reader and a 64-bit reading cast down", "src/settings/Gate.cpp",
             "int64_t Time(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10) * 1000; }\n"
             "int32_t Count(const std::string& text) {\n"
             "  return static_cast<int32_t>(std::strtoll(text.c_str(), nullptr, 10));\n}\n"
             "uint64_t Value(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }\n",
             [f"src/settings/Gate.cpp:1: {wide_long}", f"src/settings/Gate.cpp:3: {wide_long}"]),
            ("a helper that keeps the context and checks it for null", "src/settings/Gate.cpp",
             "IZemroCore* Core() {\n  const ZmAppContext* context = GetZmAppContext();\n"
             "  return context != nullptr ? context->Core() : nullptr;\n}\n",
             ["src/settings/Gate.cpp:1: Core() only hands on what GetZmAppContext() gives; its callers are to be "
              "handed that instead",
              f"src/settings/Gate.cpp:2: {lookup}"]),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                self.write(path, text)
                code, output = self.run_check(restricted=APPLICATION_ONLY)
                self.write(path, RULED_SOURCES[path])
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), expected)


HOST_SOURCES = dict(APPLICATION_SOURCES, **{
    "src/app/object/Zm5_App.cpp": '#include "app/object/Zm5_App.h"\n#include "app/object/AppGateHost.h"\n',
    "src/app/object/Zm5_AppSteps.h": '#pragma once\n#include "app/object/Zm5_App.h"\n',
    "src/app/object/GateSwitch.h": "#pragma once\nclass GateSwitch {};\n",
    "src/app/object/AppGateHost.h": '#pragma once\n#include "settings/Gate.h"\nclass GateSwitch;\nclass ZmAppContext;\n'
                                    "// Not from Zm5_App: from what it owns.\n"
                                    "class AppGateHost final : public GateHost {\n public:\n"
                                    "  AppGateHost(ZmAppContext& context, GateSwitch& gate) : context_(context), "
                                    "gate_(gate) {}\n\n private:\n  ZmAppContext& context_;\n  GateSwitch& gate_;\n"
                                    '  const char* name_ = "Zm5_App";\n};\n',
    "src/app/object/AppGateHost.cpp": '#include "app/object/AppGateHost.h"\n#include "app/object/GateSwitch.h"\n'
                                      "void AppGateHost::Open() { gate_.Open(context_.Core()); }\n",
    "src/app/object/AppTrayRequests.cpp": '#include "app/object/GateSwitch.h"\n',
    "src/app/object/AppGateHosts.cpp": '#include "app/object/GateSwitch.h"\n',
})


class HostAdapterTest(PlantedTree):
    """The application's host adapters are made from the objects it owns, never from the application object."""

    sources = HOST_SOURCES
    targets = APPLICATION_TARGETS
    include_root = "src"

    @staticmethod
    def target_of(path):
        return TARGET_OF_FOLDER[os.path.dirname(path)]

    def test_adapters_made_from_owned_objects_and_the_application_that_makes_them_pass(self):
        self.assertEqual(self.run_check(restricted=APPLICATION_ONLY), (0, ""))

    def test_an_adapter_that_reaches_the_application_object_fails_naming_file_and_line(self):
        why = "a host adapter is made from the objects the application owns, not from the application object"
        cases = [
            ("its header included", "src/app/object/AppGateHost.cpp",
             '#include "app/object/AppGateHost.h"\n#include "app/object/Zm5_App.h"\n',
             [f"src/app/object/AppGateHost.cpp:2: \"app/object/Zm5_App.h\" is the application object's header; {why}"]),
            ("its header brought in by another", "src/app/object/AppGateHost.h",
             '#pragma once\n#include "settings/Gate.h"\n#include "app/object/Zm5_AppSteps.h"\n',
             [f"src/app/object/AppGateHost.cpp:1: \"app/object/AppGateHost.h\" brings in the application object's "
              f"header; {why}",
              f"src/app/object/AppGateHost.h:3: \"app/object/Zm5_AppSteps.h\" brings in the application object's "
              f"header; {why}"]),
            ("the tray's requests, a host adapter too", "src/app/object/AppTrayRequests.cpp",
             '#include "app/object/GateSwitch.h"\n#include "app/object/Zm5_App.h"\n',
             [f"src/app/object/AppTrayRequests.cpp:2: \"app/object/Zm5_App.h\" is the application object's header; "
              f"{why}"]),
            ("a bundle that makes hosts, held to it too", "src/app/object/AppGateHosts.cpp",
             '#include "app/object/GateSwitch.h"\n#include "app/object/Zm5_App.h"\n',
             [f"src/app/object/AppGateHosts.cpp:2: \"app/object/Zm5_App.h\" is the application object's header; "
              f"{why}"]),
            ("its class declared and held", "src/app/object/AppGateHost.h",
             "#pragma once\nclass Zm5_App;\nclass AppGateHost {\n  Zm5_App& app_;\n};\n",
             [f"src/app/object/AppGateHost.h:2: names the application object; {why}",
              f"src/app/object/AppGateHost.h:4: names the application object; {why}"]),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                self.write(path, text)
                code, output = self.run_check(restricted=APPLICATION_ONLY)
                self.write(path, HOST_SOURCES[path])
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), expected)


# The stand-ins: the C library's, COM's over it, and one of the suite's libraries, a JSON reader; and the HTML
# engine with the suite's http client, the one pair allowed to reach up.
STAND_IN_SOURCES = {
    "platform/crt/include/crt/Text.h": "#pragma once\n",
    "platform/crt/src/Text.cpp": '#include "crt/Text.h"\n',
    "platform/com/src/Wmi.cpp": '#include "crt/Text.h"\n',
    "platform/suite/json/include/suite/json/Json.h": '#pragma once\n#include "crt/Text.h"\n',
    "platform/suite/json/src/Json.cpp": '#include "suite/json/Json.h"\n',
    "platform/suite/http/include/suite/http/Download.h": "#pragma once\n",
    "platform/suite/http/src/Download.cpp": '#include "suite/http/Download.h"\n',
    "platform/hlengine/src/Fetch.cpp": '#include "suite/http/Download.h"\n',
    "platform/com/tests/WmiTest.cpp": '#include "suite/json/Json.h"\n',
}

STAND_IN_TARGETS = [
    ("crt", "STATIC_LIBRARY", "platform/crt", "", "", "", "src/Text.cpp", "{root}/platform/crt/include"),
    ("com", "STATIC_LIBRARY", "platform/com", "crt", "", "", "src/Wmi.cpp", ""),
    ("com_tests", "EXECUTABLE", "platform/com", "com;suite_json", "", "", "tests/WmiTest.cpp", ""),
    ("suite_json", "STATIC_LIBRARY", "platform/suite/json", "crt", "", "", "src/Json.cpp",
     "{root}/platform/suite/json/include"),
    ("suite_http", "STATIC_LIBRARY", "platform/suite/http", "", "", "", "src/Download.cpp",
     "{root}/platform/suite/http/include"),
    ("hlapi", "STATIC_LIBRARY", "platform/hlengine", "suite_http", "", "", "src/Fetch.cpp", ""),
]

STAND_IN_TARGET_OF_FOLDER = {"platform/crt/src": "crt", "platform/com/src": "com", "platform/com/tests": "com_tests",
                             "platform/suite/json/src": "suite_json", "platform/suite/http/src": "suite_http",
                             "platform/hlengine/src": "hlapi"}

ENGINE_FETCHES = {("hlapi", "suite_http"): "the engine fetches pages through the suite's client"}


class StandInFloorsTest(PlantedTree):
    """The suite's libraries stand on the platform's stand-ins, which reach none of them."""

    sources = STAND_IN_SOURCES
    targets = STAND_IN_TARGETS

    def setUp(self):
        self.include_folders = []
        super().setUp()

    @staticmethod
    def target_of(path):
        return STAND_IN_TARGET_OF_FOLDER[os.path.dirname(path)]

    def run_check(self, **options):
        # Each library's include folder, as its users get it.
        self.include_root = "platform/crt/include -I{0}/platform/suite/json/include -I{0}/platform/suite/http/include"
        self.include_root = self.include_root.format(self.root)
        return super().run_check(stand_in_reach_allowed=ENGINE_FETCHES, **options)

    def test_stand_ins_that_reach_down_pass_and_a_test_may_link_a_higher_floor(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_a_platform_stand_in_reaching_a_suite_library_fails(self):
        self.link("com", "crt;suite_json")
        self.write("platform/com/src/Wmi.cpp", '#include "crt/Text.h"\n#include "suite/json/Json.h"\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertEqual(output.splitlines(),
                         ["com (platform) links suite_json (suite), a higher floor",
                          'platform/com/src/Wmi.cpp:2: "suite/json/Json.h" belongs to suite_json (suite), above com '
                          "(platform)"])

    def test_the_engine_reaching_the_suite_fails_once_its_pair_is_not_allowed(self):
        code, output = PlantedTree.run_check(self, stand_in_reach_allowed={})
        self.assertEqual(code, 1)
        self.assertIn("hlapi (platform) links suite_http (suite), a higher floor", output)

    def test_the_stand_ins_floors_lie_below_the_programs_in_the_table(self):
        self.floors = ["base"]
        self.assertEqual([line.split() for line in floor_table(self.write_targets(), self.root)],
                         [["platform"], ["com", "platform/com"], ["crt", "platform/crt"],
                          ["hlapi", "platform/hlengine"], ["suite"], ["suite_http", "platform/suite/http"],
                          ["suite_json", "platform/suite/json"], ["base"]])


class LayersTest(PlantedTree):
    """The table `make layers` prints."""

    targets = FLOOR_TARGETS
    floors = ["ground", "upper", "roof"]

    def test_each_floor_lists_its_libraries_by_folder_and_an_empty_floor_stays(self):
        self.assertEqual([line.split() for line in floor_table(self.write_targets(), self.root)],
                         [["ground"], ["base", "base"], ["upper"], ["middle", "middle"],
                          ["middle_stand_in", "middle"], ["roof"]])


if __name__ == "__main__":
    unittest.main()
