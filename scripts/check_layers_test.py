#!/usr/bin/env python3
"""Tests of check_layers.py on small trees that use the repository's table."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
CHECKER = os.path.join(HERE, "check_layers.py")

def table_line(start):
    """The number of the table's line that starts with `start`."""
    with open(os.path.join(REPO, "docs", "layers.txt"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith(start):
                return number
    raise AssertionError(f"no line {start!r} in docs/layers.txt")


# The layers' libraries as CMakeLists.txt declares them, which the table allows.
CMAKE = """tarvex_layer(tarvex_platform platform)
tarvex_layer(tarvex_options options tarvex_platform)
tarvex_layer(tarvex_lib lib tarvex_utils tarvex_options tarvex_platform)
tarvex_layer(tarvex_utils utils tarvex_options tarvex_platform)
"""

# One header in each of a few layers.
BASE_FILES = {
    "src/platform/tokens.h": "#pragma once\n",
    "src/platform/syntax/ty.h": '#pragma once\n#include "platform/tokens.h"\n',
    "src/options/record.h": '#pragma once\n#include "platform/tokens.h"\n',
    "src/lib/walkers.h": '#pragma once\n#include "options/record.h"\n',
    "src/entry/entry.h": '#pragma once\n#include "lib/walkers.h"\n',
    "tests/support/test_util.h": '#pragma once\n#include "platform/tokens.h"\n',
    "tools/tarvex-expand/expand.h": '#pragma once\n#include "entry/entry.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def make_tree(self, files, cmake=CMAKE):
        root = tempfile.mkdtemp(prefix="check_layers_")
        self.addCleanup(shutil.rmtree, root)
        os.makedirs(os.path.join(root, "docs"))
        shutil.copy(os.path.join(REPO, "docs", "layers.txt"), os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "ARCHITECTURE.md"), "w", encoding="utf-8") as f:
            f.write("# Layers\n\n"
                    "<!-- layers: written by scripts/check_layers.py --update from docs/layers.txt -->\n"
                    "<!-- layers: end -->\n\nMore text.\n")
        with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(cmake)
        for path, text in {**BASE_FILES, **files}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        # Writes the picture; the tree's own faults are the test's to check.
        self.run_checker(root, "--update")
        return root

    def run_checker(self, root, *args):
        return subprocess.run([sys.executable, CHECKER, "--root", root, *args],
                              capture_output=True, text=True)

    def test_allowed_trees_pass(self):
        cases = {
            "own layer, from the file's directory": {
                "src/platform/syntax/ty.cpp": '#include "ty.h"\n#include "platform/tokens.h"\n'},
            "a layer listed in the table": {
                "src/lib/walkers.cpp": '#include "lib/walkers.h"\n#include "options/record.h"\n'},
            "tests through their include root": {
                "tests/lib/walkers_test.cpp": '#include "support/test_util.h"\n#include "entry/entry.h"\n'},
            "system headers and includes in other spellings": {
                "src/platform/print.cpp": "#include <vector>\n  #  include \"platform/tokens.h\"\n"},
            "compile errors written where the table allows": {
                "src/entry/apply.cpp": "TokenStream a() { return to_compile_errors(e); }\n",
                "src/utils/derive_options.cpp": "TokenStream b() { return to_compile_errors(e); }\n",
                "src/lib/fields.cpp": "void c(Writer& w) { w.to_compile_errors(e); }\n"},
        }
        for name, files in cases.items():
            with self.subTest(name):
                result = self.run_checker(self.make_tree(files))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")

    def test_forbidden_includes_name_file_line_and_rule(self):
        rule_platform = (f"rule docs/layers.txt:{table_line('platform = ')}: platform = src/platform "
                         "may include diagnostics")
        cases = [
            # Upwards, the example of a platform file reaching a macro's walkers.
            ("src/platform/print.cpp", '#include "platform/tokens.h"\n#include "lib/walkers.h"\n',
             'src/platform/print.cpp:2: #include "lib/walkers.h": layer platform may not include '
             "layer lib (src/lib/walkers.h); " + rule_platform),
            # Sideways: a sibling tree the table does not list.
            ("src/options/value.cpp", '#include "entry/entry.h"\n',
             'src/options/value.cpp:1: #include "entry/entry.h": layer options may not include '
             f"layer entry (src/entry/entry.h); rule docs/layers.txt:{table_line('options = ')}: "
             "options = src/options "
             "may include platform diagnostics"),
            # The table is not transitive: entry lists lib, tools do not.
            ("tools/tarvex-expand/main.cpp", '#include "expand.h"\n\n#include "lib/walkers.h"\n',
             'tools/tarvex-expand/main.cpp:3: #include "lib/walkers.h": layer tools may not include '
             "layer lib"),
            # Shared test helpers stay on the platform.
            ("tests/support/dump.h", '#include "options/record.h"\n',
             'tests/support/dump.h:1: #include "options/record.h": layer test_support may not '
             "include layer options"),
            ("src/lib/fields.cpp", '#include "lib/missing.h"\n',
             'src/lib/fields.cpp:1: #include "lib/missing.h" names no file of the repository'),
            ("examples/demo.cpp", "int main() {}\n",
             "examples/demo.cpp: belongs to no layer of docs/layers.txt"),
            # Errors become compile errors in the entry points only.
            ("src/lib/walkers.cpp",
             '#include "lib/walkers.h"\n// to_compile_errors(e) in a comment is no call\n'
             "TokenStream f(const MessageListError& e) {\n  return tarvex::to_compile_errors(e);\n}\n",
             f"src/lib/walkers.cpp:4: calls to_compile_errors; rule docs/layers.txt:"
             f"{table_line('only to_compile_errors ')}: only to_compile_errors append_compile_errors "
             "in src/entry"),
            ("src/apply/apply.cpp", "void g(TokenStream& out) { append_compile_errors (e, out); }\n",
             "src/apply/apply.cpp:1: calls append_compile_errors; rule"),
        ]
        for path, text, expected in cases:
            with self.subTest(path):
                result = self.run_checker(self.make_tree({path: text}))
                self.assertEqual(result.returncode, 1)
                self.assertIn(expected, result.stderr)
                self.assertIn("check_layers: 1 problem(s)", result.stderr)

    def test_cmake_links_must_match_the_table(self):
        cmake = CMAKE.replace("tarvex_lib lib tarvex_utils", "tarvex_lib lib tarvex_apply tarvex_utils")
        result = self.run_checker(self.make_tree({}, cmake=cmake))
        self.assertEqual(result.returncode, 1)
        self.assertIn("CMakeLists.txt:3: tarvex_lib links apply utils options platform; rule "
                      f"docs/layers.txt:{table_line('lib = ')}: lib = src/lib may include utils options "
                      "platform diagnostics",
                      result.stderr)

    def test_picture_is_checked_and_rewritten(self):
        root = self.make_tree({})
        doc = os.path.join(root, "docs", "ARCHITECTURE.md")
        with open(doc, encoding="utf-8") as f:
            written = f.read()
        # One line per layer, its directories padded to the longest.
        self.assertIn("\nsrc/apply        ──► src/lib, src/utils, src/options, src/platform, "
                      "src/diagnostics\n", written)
        self.assertIn("\nsrc/diagnostics\n```\n", written)
        self.assertTrue(written.endswith("<!-- layers: end -->\n\nMore text.\n"))
        with open(doc, "w", encoding="utf-8") as f:
            f.write(written.replace("──► src/lib, src/utils,", "──► src/lib,"))
        result = self.run_checker(root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("docs/ARCHITECTURE.md:3: the layer picture differs from docs/layers.txt",
                      result.stderr)
        self.assertEqual(self.run_checker(root, "--update").returncode, 0)
        with open(doc, encoding="utf-8") as f:
            self.assertEqual(f.read(), written)


if __name__ == "__main__":
    unittest.main()
