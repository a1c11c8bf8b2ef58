#!/usr/bin/env python3
"""Tests of the settings generator: reading Markdown and table files, the
checks on every row, and the check command."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_search_settings as gen  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "generate_search_settings.py")

DOCUMENT = """\
Some text before.

| # | name | type | default | bounds |
|---|---|---|---|---|
| 0 | `alpha` | int | 64 | 1..6400 |
| 1 | `beta_flag` | bool | true |  |
| 2 | `gamma_list` | int[3] | 0 -5 10 | -511..511 |

| # | other | table |
|---|---|---|
| 9 | `x` | y |
"""


class ExtractTest(unittest.TestCase):
    def test_reads_only_the_variable_table(self):
        variables = gen.validate(gen.extract_rows(DOCUMENT))
        self.assertEqual([v.name for v in variables], ["alpha", "beta_flag", "gamma_list"])
        self.assertEqual([v.kind for v in variables], ["int", "bool", "list"])
        self.assertEqual(variables[2].default, [0, -5, 10])
        self.assertEqual((variables[2].minimum, variables[2].maximum), (-511, 511))

    def test_table_text_reads_back_the_same(self):
        variables = gen.validate(gen.extract_rows(DOCUMENT))
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "t.table")
            with open(path, "w") as table:
                table.write(gen.table_text(variables))
            again = gen.read_table_file(path)
        self.assertEqual(gen.source_text(again), gen.source_text(variables))
        self.assertIn('{"gamma_list", SettingType::INTEGER_LIST, 3, -511, 511, false, 0, DEFAULT_2}',
                      gen.source_text(again))

    def test_document_without_the_table_is_refused(self):
        with self.assertRaises(gen.TableError):
            gen.extract_rows("| # | other |\n|---|---|\n| 0 | x |\n")


class RowCheckTest(unittest.TestCase):
    def test_bad_rows_are_refused(self):
        good = [["0", "a", "int", "5", "0..10"], ["1", "b", "bool", "false", ""]]
        gen.validate(good)
        bad_rows = {
            "default out of bounds": [["0", "a", "int", "11", "0..10"]],
            "list default out of bounds": [["0", "a", "int[2]", "1 512", "-511..511"]],
            "list default count": [["0", "a", "int[3]", "1 2", "-511..511"]],
            "one-element list": [["0", "a", "int[1]", "1", "-511..511"]],
            "bool with bounds": [["0", "a", "bool", "true", "0..1"]],
            "bool default": [["0", "a", "bool", "True", ""]],
            "int without bounds": [["0", "a", "int", "1", ""]],
            "bounds reversed": [["0", "a", "int", "1", "10..0"]],
            "outside 32 bits": [["0", "a", "int", "1", "0..2147483648"]],
            "index gap": [["0", "a", "int", "1", "0..1"], ["2", "b", "int", "1", "0..1"]],
            "duplicate name": [["0", "a", "int", "1", "0..1"], ["1", "a", "bool", "true", ""]],
            "bad name": [["0", "a b", "int", "1", "0..1"]],
            "unknown type": [["0", "a", "long", "1", "0..1"]],
        }
        for what, rows in bad_rows.items():
            with self.subTest(what):
                with self.assertRaises(gen.TableError):
                    gen.validate(rows)

    def test_smallest_int_is_written_as_an_expression(self):
        variables = gen.validate([["0", "a", "int", "-2147483648", "-2147483648..0"]])
        self.assertIn("(-2147483647 - 1), 0, false, (-2147483647 - 1)", gen.source_text(variables))


class CheckCommandTest(unittest.TestCase):
    def test_check_tells_a_stale_source(self):
        with tempfile.TemporaryDirectory() as directory:
            document = os.path.join(directory, "doc.md")
            table = os.path.join(directory, "t.table")
            source = os.path.join(directory, "t.cpp")
            with open(document, "w") as out:
                out.write(DOCUMENT)
            run = lambda *args: subprocess.run([sys.executable, SCRIPT, *args],
                                               capture_output=True, text=True).returncode
            self.assertEqual(run("extract", document, "-o", table), 0)
            self.assertEqual(run("generate", table, "-o", source), 0)
            self.assertEqual(run("check", table, source), 0)
            with open(table, "a") as out:
                out.write("3 | delta | int | 1 | 0..1\n")
            self.assertEqual(run("check", table, source), 1)
            with open(table, "a") as out:
                out.write("4 | delta | int | 1 | 0..1\n")
            self.assertEqual(run("generate", table, "-o", source), 1)


if __name__ == "__main__":
    unittest.main()
