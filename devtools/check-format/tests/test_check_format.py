"""The format check on small git repositories: well and badly laid out files, files it must leave alone, and
trees it cannot check."""

import contextlib
import io
import os
import shutil
import subprocess
import tempfile
import unittest

from check_format import SKIPPED, check

CLANG_FORMAT = "clang-format-16"
STYLE = "BasedOnStyle: Google\n"
WELL = "int Sum(int a, int b) { return a + b; }\n"
BADLY = "int Sum(int a,int b){\nreturn a+b;}\n"


def run_check(root, **options):
    output = io.StringIO()
    with contextlib.redirect_stdout(output):
        code = check(root, CLANG_FORMAT, **options)
    return code, output.getvalue()


@unittest.skipUnless(shutil.which("git") and shutil.which(CLANG_FORMAT), f"needs git and {CLANG_FORMAT}")
class FormatCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.fresh_repository()

    def fresh_repository(self):
        self.root = tempfile.mkdtemp(dir=os.path.realpath(self.folder.name))
        self.git("init", "-q")
        self.track(".clang-format", STYLE)
        self.track("src/Sum.cpp", WELL)
        self.track("src/Sum.h", "#pragma once\n\nint Sum(int a, int b);\n")

    def tearDown(self):
        self.folder.cleanup()

    def git(self, *arguments):
        subprocess.run(["git", *arguments], cwd=self.root, check=True, capture_output=True)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)

    def track(self, path, text):
        self.write(path, text)
        self.git("add", path)

    def track_then_delete(self, path, text):
        self.track(path, text)
        os.remove(os.path.join(self.root, path))

    def test_well_laid_out_files_pass(self):
        self.assertEqual(run_check(self.root), (0, ""))

    def test_a_badly_laid_out_file_fails_naming_its_first_line(self):
        self.track("src/Other.cpp", "\n" + BADLY)
        self.assertEqual(run_check(self.root), (1, "src/Other.cpp:2: not laid out as .clang-format says (6 places)\n"
                                                   "1 of 3 files differ; `make format` lays them out\n"))

    def test_every_badly_laid_out_file_is_named_whatever_the_batch(self):
        self.track("a/First.h", BADLY)
        self.track("b/Second.cpp", BADLY)
        for batch in (1, 2, 100):
            with self.subTest(batch=batch):
                code, output = run_check(self.root, batch=batch)
                self.assertEqual(code, 1)
                self.assertEqual([line.split(":")[0] for line in output.splitlines()[:-1]],
                                 ["a/First.h", "b/Second.cpp"])

    def test_files_make_format_leaves_alone_are_not_checked(self):
        cases = [
            ("untracked", lambda: self.write("src/New.cpp", BADLY)),
            ("third-party", lambda: self.track("third_party/lib/Lib.cpp", BADLY)),
            ("resources", lambda: self.track("Resources/Tool.cpp", BADLY)),
            ("another language", lambda: self.track("src/tool.c", BADLY)),
            ("tracked and deleted", lambda: self.track_then_delete("src/Gone.cpp", BADLY)),
        ]
        for name, plant in cases:
            with self.subTest(name):
                self.fresh_repository()
                plant()
                self.assertEqual(run_check(self.root), (0, ""))

    def test_an_unreadable_style_fails_with_its_error_even_beside_other_faults(self):
        self.track("other/Other.cpp", BADLY)
        self.write("src/.clang-format", "BasedOnStyle: [\n")
        code, output = run_check(self.root)
        self.assertEqual(code, 1)
        self.assertIn("Error reading", output)

    def test_a_folder_inside_a_checkout_is_not_checked(self):
        code, output = run_check(os.path.join(self.root, "src"))
        self.assertEqual(code, SKIPPED)
        self.assertIn("not the top of a git checkout", output)


@unittest.skipUnless(shutil.which(CLANG_FORMAT), f"needs {CLANG_FORMAT}")
class UncheckableTreeTest(unittest.TestCase):
    def test_a_tree_outside_git_is_skipped_saying_so(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "Bad.cpp"), "w", encoding="utf-8") as file:
                file.write(BADLY)
            code, output = run_check(folder)
        self.assertEqual(code, SKIPPED)
        self.assertIn("is not the top of a git checkout", output)

    def test_a_missing_clang_format_fails_naming_it(self):
        output = io.StringIO()
        with tempfile.TemporaryDirectory() as folder, contextlib.redirect_stdout(output):
            code = check(folder, "clang-format-absent")
        self.assertEqual((code, output.getvalue()),
                         (1, "clang-format-absent is missing; devtools/install-deps.sh installs it\n"))


if __name__ == "__main__":
    unittest.main()
