#!/usr/bin/env python3
"""Keeps the search settings registry in step with its table of variables.

The table of variables (optimize/search_settings.table) is the one source of
the registry's names, types, defaults, bounds and order; the C++ definitions
(optimize/search_settings_table.cpp) are generated from it and committed.

  extract MARKDOWN [-o TABLE]   takes the variable table (the one whose
                                header is "| # | name | type | default |
                                bounds |") out of a Markdown document and
                                writes it as a table file
  generate TABLE [-o SOURCE]    writes the C++ definitions
  check TABLE SOURCE            exits 1 when SOURCE is not what generate
                                writes from TABLE

Table file: one variable per line, fields separated by "|":
  index | name | type | default | bounds
type is bool, int or int[N] (N >= 2); a list default is its values separated
by single blanks; bounds are "minimum..maximum" (inclusive), empty for bool.
Blank lines and lines starting with "#" are ignored.
"""

import argparse
import re
import sys

INT32_MIN = -(2**31)
INT32_MAX = 2**31 - 1

TABLE_HEADER = ["#", "name", "type", "default", "bounds"]

NAME_PATTERN = re.compile(r"^[a-z_][a-z0-9_]*$")
TYPE_PATTERN = re.compile(r"^(bool|int|int\[([0-9]+)\])$")
BOUNDS_PATTERN = re.compile(r"^(-?[0-9]+)\.\.(-?[0-9]+)$")
INT_PATTERN = re.compile(r"^-?[0-9]+$")

TABLE_FILE_HEADER = """\
# Search settings: one variable per line, in registry order.
# index | name | type | default | bounds
# type: bool, int or int[N]; bounds: minimum..maximum (inclusive), none for bool.
"""


class TableError(Exception):
    pass


class Variable:
    def __init__(self, index, name, kind, count, default, minimum, maximum):
        self.index = index
        self.name = name
        self.kind = kind  # "bool", "int" or "list"
        self.count = count
        self.default = default  # bool, int or list of int
        self.minimum = minimum
        self.maximum = maximum


def markdown_cells(line):
    """The cells of a Markdown table row, stripped, without the outer bars."""
    line = line.strip()
    if not (line.startswith("|") and line.endswith("|")):
        return None
    return [cell.strip() for cell in line[1:-1].split("|")]


def extract_rows(text):
    """The rows of the variable table of a Markdown document, as cell lists."""
    lines = text.splitlines()
    for start, line in enumerate(lines):
        cells = markdown_cells(line)
        if cells is None or [c.strip("`") for c in cells] != TABLE_HEADER:
            continue
        rows = []
        for row_line in lines[start + 2:]:
            cells = markdown_cells(row_line)
            if cells is None:
                break
            if len(cells) != len(TABLE_HEADER):
                raise TableError("row with %d cells: %s" % (len(cells), row_line))
            rows.append([c.strip("`").strip() for c in cells])
        if not rows:
            raise TableError("the variable table has no rows")
        return rows
    raise TableError("no table with the header | # | name | type | default | bounds |")


def parse_int(text, what):
    if not INT_PATTERN.match(text):
        raise TableError("%s: not an integer: %r" % (what, text))
    value = int(text)
    if not INT32_MIN <= value <= INT32_MAX:
        raise TableError("%s: outside 32 bits: %s" % (what, text))
    return value


def parse_row(cells, expected_index):
    if len(cells) != 5:
        raise TableError("row %d: expected 5 fields, got %d" % (expected_index, len(cells)))
    index_text, name, type_text, default_text, bounds_text = cells
    where = "row %d" % expected_index
    if parse_int(index_text, where + " index") != expected_index:
        raise TableError("%s: index %s out of order" % (where, index_text))
    if not NAME_PATTERN.match(name):
        raise TableError("%s: bad name %r" % (where, name))
    where = "%s (%s)" % (where, name)
    type_match = TYPE_PATTERN.match(type_text)
    if not type_match:
        raise TableError("%s: bad type %r" % (where, type_text))

    if type_text == "bool":
        if bounds_text:
            raise TableError("%s: a bool has no bounds" % where)
        if default_text not in ("true", "false"):
            raise TableError("%s: bad bool default %r" % (where, default_text))
        return Variable(expected_index, name, "bool", 1, default_text == "true", None, None)

    bounds = BOUNDS_PATTERN.match(bounds_text)
    if not bounds:
        raise TableError("%s: bad bounds %r" % (where, bounds_text))
    minimum = parse_int(bounds.group(1), where + " minimum")
    maximum = parse_int(bounds.group(2), where + " maximum")
    if minimum > maximum:
        raise TableError("%s: minimum above maximum" % where)
    values = [parse_int(v, where + " default") for v in default_text.split()]
    for value in values:
        if not minimum <= value <= maximum:
            raise TableError("%s: default %d outside its bounds" % (where, value))
    if type_text == "int":
        if len(values) != 1:
            raise TableError("%s: an int has one default" % where)
        return Variable(expected_index, name, "int", 1, values[0], minimum, maximum)
    count = int(type_match.group(2))
    if count < 2:
        raise TableError("%s: a list needs at least 2 elements" % where)
    if len(values) != count:
        raise TableError("%s: %d defaults for %d elements" % (where, len(values), count))
    return Variable(expected_index, name, "list", count, values, minimum, maximum)


def validate(rows):
    variables = [parse_row(cells, index) for index, cells in enumerate(rows)]
    seen = set()
    for variable in variables:
        if variable.name in seen:
            raise TableError("duplicate name %s" % variable.name)
        seen.add(variable.name)
    return variables


def read_table_file(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            rows.append([field.strip() for field in line.split("|")])
    if not rows:
        raise TableError("%s holds no variables" % path)
    return validate(rows)


def table_text(variables):
    lines = [TABLE_FILE_HEADER]
    for v in variables:
        if v.kind == "bool":
            type_text, default, bounds = "bool", "true" if v.default else "false", ""
        else:
            type_text = "int" if v.kind == "int" else "int[%d]" % v.count
            values = v.default if v.kind == "list" else [v.default]
            default = " ".join(str(x) for x in values)
            bounds = "%d..%d" % (v.minimum, v.maximum)
        lines.append(("%d | %s | %s | %s | %s" % (v.index, v.name, type_text, default, bounds))
                     .rstrip() + "\n")
    return "".join(lines)


def cpp_int(value):
    # -2147483648 is not a literal in C++: write it as an expression.
    return "(-2147483647 - 1)" if value == INT32_MIN else str(value)


def source_text(variables):
    out = []
    out.append("// Generated by tools/settings_generator/generate_search_settings.py from\n")
    out.append("// optimize/search_settings.table. Do not edit: change the table, then run\n")
    out.append("// generate_search_settings.py generate optimize/search_settings.table\n")
    out.append("//   -o optimize/search_settings_table.cpp\n")
    out.append('#include "optimize/setting_definition.h"\n\n')
    out.append("namespace OptimizeInterface {\n\n")
    out.append("static_assert(SETTINGS_VARIABLE_COUNT == %d, \"the table has %d variables\");\n\n"
               % (len(variables), len(variables)))
    out.append("namespace {\n\n// clang-format off\n")
    for v in variables:
        if v.kind == "list":
            out.append("constexpr std::int32_t DEFAULT_%d[%d] = {%s};\n"
                       % (v.index, v.count, ", ".join(cpp_int(x) for x in v.default)))
    out.append("// clang-format on\n\n}  // namespace\n\n")
    out.append("// clang-format off\n")
    out.append("constexpr std::array<SettingDefinition, SETTINGS_VARIABLE_COUNT> SETTING_DEFINITIONS = {{\n")
    for v in variables:
        if v.kind == "bool":
            fields = '"%s", SettingType::BOOLEAN, 1, 0, 0, %s, 0, nullptr' % (
                v.name, "true" if v.default else "false")
        elif v.kind == "int":
            fields = '"%s", SettingType::INTEGER, 1, %s, %s, false, %s, nullptr' % (
                v.name, cpp_int(v.minimum), cpp_int(v.maximum), cpp_int(v.default))
        else:
            fields = '"%s", SettingType::INTEGER_LIST, %d, %s, %s, false, 0, DEFAULT_%d' % (
                v.name, v.count, cpp_int(v.minimum), cpp_int(v.maximum), v.index)
        out.append("    /* %3d */ {%s},\n" % (v.index, fields))
    out.append("}};\n// clang-format on\n\n}  // namespace OptimizeInterface\n")
    return "".join(out)


def write_output(text, path):
    if path is None or path == "-":
        sys.stdout.write(text)
    else:
        with open(path, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    extract = commands.add_parser("extract", help="table file from a Markdown document")
    extract.add_argument("markdown")
    extract.add_argument("-o", "--output")
    generate = commands.add_parser("generate", help="C++ definitions from a table file")
    generate.add_argument("table")
    generate.add_argument("-o", "--output")
    check = commands.add_parser("check", help="is the C++ source current?")
    check.add_argument("table")
    check.add_argument("source")
    args = parser.parse_args(argv)

    try:
        if args.command == "extract":
            with open(args.markdown, encoding="utf-8") as document:
                variables = validate(extract_rows(document.read()))
            write_output(table_text(variables), args.output)
        elif args.command == "generate":
            write_output(source_text(read_table_file(args.table)), args.output)
        else:
            expected = source_text(read_table_file(args.table))
            with open(args.source, encoding="utf-8") as source:
                if source.read() != expected:
                    print("%s is not generated from %s: run the generate command"
                          % (args.source, args.table), file=sys.stderr)
                    return 1
    except (OSError, TableError) as error:
        print("error: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
