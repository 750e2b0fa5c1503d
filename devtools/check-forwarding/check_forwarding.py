#!/usr/bin/env python3
"""Fails when more than one in ten of the functions of the application's host adapters only pass a call on.

The host adapters are the classes of the application object's folder declared in its App*Host*.h and
AppAlertTray.h files, those that implement a subsystem's interface (a base declared elsewhere under src/ with
nothing but pure virtual functions, the engine's I* interfaces aside), and those the host bundles hold
(AppSubsystemHosts, AppCommandHosts); the application object itself is none. Their functions are the members they
define, in the class or out of it, constructors and destructors aside. A function forwards when its body is one
statement that reaches another object through a member (`x_.F(...)`, `x_->F(...)`, `parts_.y.F(...)`, through
accessors without arguments on the way) passing on only its own parameters, literals, `.c_str()`, `std::move`
and casts, perhaps comparing the result with nullptr. A host that hands the subsystem the object itself
(`Tracker() { return ui_; }`) does not forward.
"""

import argparse
import glob
import os
import re
import sys

HOST_FOLDER = "src/app/object"
BUNDLES = ("AppSubsystemHosts", "AppCommandHosts")
# The composition root implements the application's own interfaces; it is no adapter of a subsystem's.
ROOT = "Zm5_App"
ADAPTER_FILE = re.compile(r"^App\w*(?:Host\w*|AlertTray)\.h$")
# The engine's notification interfaces (IZemroNotification, ...) are the engine's, not a subsystem's host.
ENGINE_INTERFACE = re.compile(r"^I[A-Z]")
LIMIT = 0.1

IDENT = r"[A-Za-z_]\w*"
LITERAL = re.compile(r'^(?:-?\d[\w.]*|"[^"]*"|u"[^"]*"|\'[^\']*\'|u\'[^\']*\'|true|false|nullptr)$')
CAST = re.compile(r"^(?:static_cast|reinterpret_cast|const_cast)<[^()]*>\((.*)\)$", re.DOTALL)
C_CAST = re.compile(r"^\((?:const\s+)?[A-Za-z_][\w:]*\s*[*&]?\)\s*(.*)$", re.DOTALL)
MOVE = re.compile(r"^std::move\((.*)\)$", re.DOTALL)
CALL_END = re.compile(r"\)\s*(?:const\s*)?(?:override\s*|final\s*|noexcept\s*)*(?:->\s*[\w:<>&*\s]+)?$")
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "decltype", "alignof", "static_assert"}


def strip_comments(text):
    """The text with comments and the insides of string and character literals blanked, so offsets stay
    meaningful and no bracket or quote inside them counts."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'', re.DOTALL)

    def blank(match):
        found = match.group(0)
        if found.startswith("/"):
            return re.sub(r"[^\n]", " ", found)
        return found[0] + " " * (len(found) - 2) + found[-1]

    return pattern.sub(blank, text)


def matching(text, start, opening, closing):
    """The index just after the bracket that closes the one at start."""
    depth = 0
    index = start
    while index < len(text):
        char = text[index]
        if char in "\"'":
            index = text.index(char, index + 1)
        elif char == opening:
            depth += 1
        elif char == closing:
            depth -= 1
            if depth == 0:
                return index + 1
        index += 1
    raise ValueError(f"unbalanced {opening}")


def split_top_level(text, separator):
    """text split at each separator outside brackets."""
    parts, depth, current = [], 0, []
    for char in text:
        if char in "([{<":
            depth += 1
        elif char in ")]}>":
            depth -= 1
        if char == separator and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(char)
    parts.append("".join(current))
    return parts


class Function:
    def __init__(self, owner, name, parameters, body, path, line):
        self.owner, self.name, self.parameters, self.body = owner, name, parameters, body
        self.path, self.line = path, line

    def forwards(self):
        return forwards(self.body, parameter_names(self.parameters))


class Scope:
    """What a file declares at one level: classes with their bases, member types and inline functions, and the
    functions defined out of their classes."""

    def __init__(self):
        self.classes = {}
        self.functions = []


class ClassInfo:
    def __init__(self, name, bases, path):
        self.name, self.bases, self.path = name, bases, path
        self.functions = []
        self.member_types = []
        self.pure_only = True
        self.declares_functions = False


def parameter_names(parameters):
    names = set()
    for parameter in split_top_level(parameters, ","):
        parameter = parameter.split("=")[0].strip()
        found = re.search(rf"({IDENT})\s*(?:\[\s*\])?$", parameter)
        if found and found.group(1) not in ("void", "const"):
            names.add(found.group(1))
    return names


def argument_passes_on(argument, parameters):
    """Whether an argument is one of the function's parameters or a literal, perhaps cast, moved or as C text."""
    argument = argument.strip()
    while True:
        for pattern in (CAST, MOVE, C_CAST):
            found = pattern.match(argument)
            if found:
                argument = found.group(1).strip()
                break
        else:
            break
    if argument.endswith(".c_str()"):
        argument = argument[: -len(".c_str()")].strip()
    return argument in parameters or bool(LITERAL.match(argument))


def forwards(body, parameters):
    """Whether body is one statement that passes a call on to an object reached through a member."""
    statement = body.strip()
    if not statement.endswith(";") or statement.count(";") != 1 or "{" in statement:
        return False
    statement = statement[:-1].strip()
    statement = re.sub(r"^return\b", "", statement).strip()
    statement = re.sub(r"\s*!=\s*nullptr$", "", statement)
    for pattern in (CAST, C_CAST):
        found = pattern.match(statement)
        if found:
            statement = found.group(1).strip()
    found = re.match(rf"^(?:this->)?({IDENT})", statement)
    if not found or found.group(1) in parameters or found.group(1) in KEYWORDS:
        return False
    receiver = found.group(1)
    rest = statement[found.end():]
    reached_through_member = False
    while True:
        step = re.match(rf"^\s*(?:\.|->)\s*({IDENT})\s*", rest)
        if not step:
            break
        reached_through_member = True
        rest = rest[step.end():]
        if rest.startswith("(") and matching(rest, 0, "(", ")") < len(rest):
            # An accessor on the way: only one without arguments still reaches the next object.
            end = matching(rest, 0, "(", ")")
            if rest[1:end - 1].strip():
                return False
            rest = rest[end:]
    if not reached_through_member and not receiver.endswith("_"):
        return False
    if not rest.startswith("(") or matching(rest, 0, "(", ")") != len(rest):
        return False
    arguments = rest[1:-1].strip()
    if not arguments:
        return True
    return all(argument_passes_on(argument, parameters) for argument in split_top_level(arguments, ","))


def parse(path, text, scope, owner=None, info=None, offset=0):
    """Walks text (the inside of a namespace or a class) and records classes and function definitions."""
    index = 0
    start = 0
    while index < len(text):
        char = text[index]
        if char in "\"'":
            index = matching_quote(text, index)
            continue
        if char == ";":
            note_declaration(text[start:index].strip(), info)
            start = index + 1
        elif char == ":" and info is not None and re.search(r"\b(?:public|private|protected)\s*$", text[start:index]):
            start = index + 1
        elif char == "{":
            header = text[start:index].strip()
            end = matching(text, index, "{", "}")
            if opens_initial_value(header, info):
                # A member's braced initial value, in a class or in a constructor's initializer list.
                index = end
                continue
            line = text.count("\n", 0, index) + offset
            handle_block(path, header, text[index + 1:end - 1], scope, owner, info, line)
            index = end
            # A class's definition ends at its semicolon; a function's or a namespace's at its brace.
            start = index
            continue
        index += 1


def opens_initial_value(header, info):
    """Whether a brace after header opens a member's initial value rather than a block."""
    header = re.sub(r"^\s*(?:public|private|protected)\s*:", "", header).strip()
    if re.match(r"^(?:namespace|class|struct|enum|union)\b", header):
        return False
    if info is not None and "(" not in header and re.search(rf"\b{IDENT}\s*$", header):
        return True
    return parameters_end(header) is not None and bool(re.search(rf"(?:{IDENT}|>)\s*$", header))


def parameters_end(header):
    """Where a constructor's initializer list starts in header: after the parameters' closing bracket."""
    depth = 0
    for index, char in enumerate(header):
        if char == "(":
            depth += 1
        elif char == ")":
            depth -= 1
            if depth == 0 and re.match(r"\s*(?:noexcept\s*)?:(?!:)", header[index + 1:]):
                return index + 1
    return None


def matching_quote(text, index):
    """The index just after the literal whose opening quote is at index."""
    return text.index(text[index], index + 1) + 1


def note_declaration(declaration, info):
    """Notes what a class declares: a pure function, another function, or a data member of some type."""
    if info is None or not declaration:
        return
    declaration = re.sub(r"^\s*(?:public|private|protected)\s*:", "", declaration).strip()
    if "(" in declaration and not declaration.startswith(("using", "friend", "static_assert")):
        if re.search(r"\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?=\s*0$", declaration):
            info.declares_functions = True
            return
        if re.search(r"=\s*(?:default|delete)$", declaration) or re.match(rf"^(?:virtual\s+)?~{IDENT}\s*\(", declaration):
            return
        if re.match(rf"^(?:explicit\s+)?{re.escape(info.name)}\s*\(", declaration):
            return
        info.pure_only = False
        return
    found = re.match(rf"^(?:const\s+)?((?:{IDENT}::)*{IDENT})\s*[&*]?\s*({IDENT})\s*(?:\{{.*\}})?$", declaration,
                     re.DOTALL)
    if found:
        info.member_types.append(found.group(1).split("::")[-1])
        info.pure_only = False


def handle_block(path, header, inner, scope, owner, info, line):
    """Records the namespace, class or function whose body `inner` is."""
    header = re.sub(r"^\s*(?:public|private|protected)\s*:", "", header).strip()
    if re.match(r"^namespace\b[^{]*$", header):
        parse(path, inner, scope, owner, None, line)
        return
    found = re.match(rf"^(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+({IDENT})(?:\s+final)?\s*(?::\s*(.*))?$",
                     header, re.DOTALL)
    if found:
        bases = []
        if found.group(2):
            for base in split_top_level(found.group(2), ","):
                base = re.sub(r"\b(?:public|private|protected|virtual)\b", "", base).strip()
                bases.append(base.split("::")[-1])
        cls = ClassInfo(found.group(1), bases, path)
        scope.classes.setdefault(cls.name, cls)
        parse(path, inner, scope, cls.name, cls, line)
        return
    initializers = parameters_end(header)
    function = function_header(header[:initializers] if initializers is not None else header)
    if function is None:
        return
    qualified, parameters = function
    parts = qualified.split("::")
    name = parts[-1]
    class_name = parts[-2] if len(parts) > 1 else owner
    if name.startswith("~") or name == class_name:
        return
    if info is not None:
        info.pure_only = False
    record = Function(class_name, name, parameters, inner, path, line + 1)
    if info is not None and len(parts) == 1:
        info.functions.append(record)
    elif len(parts) > 1:
        scope.functions.append(record)


def function_header(header):
    """The qualified name and the parameters of a function definition's header, or None."""
    if not CALL_END.search(header):
        return None
    trimmed = re.sub(r"(?:\s*->\s*[\w:<>&*\s]+)$", "", header) if "->" in header else header
    trimmed = re.sub(r"\)\s*(?:const\s*)?(?:override\s*|final\s*|noexcept\s*)*$", ")", trimmed)
    if not trimmed.endswith(")"):
        return None
    depth = 0
    for index in range(len(trimmed) - 1, -1, -1):
        if trimmed[index] == ")":
            depth += 1
        elif trimmed[index] == "(":
            depth -= 1
            if depth == 0:
                before = trimmed[:index].rstrip()
                found = re.search(rf"((?:{IDENT}::)*~?{IDENT}|operator\s*\S+)$", before)
                if not found or found.group(1) in KEYWORDS:
                    return None
                return found.group(1), trimmed[index + 1:-1]
    return None


def read_scope(paths, root):
    scope = Scope()
    for path in paths:
        with open(path, encoding="utf-8") as file:
            text = strip_comments(file.read())
        text = re.sub(r"^[ \t]*#.*$", "", text, flags=re.MULTILINE)
        parse(os.path.relpath(path, root), text, scope)
    return scope


def host_adapters(root):
    """The host adapter classes of the application object's folder with their functions."""
    folder = os.path.join(root, HOST_FOLDER)
    local = read_scope(sorted(glob.glob(os.path.join(folder, "*.h")) + glob.glob(os.path.join(folder, "*.cpp"))),
                       root)
    elsewhere_paths = [path for path in glob.glob(os.path.join(root, "src", "**", "*.h"), recursive=True)
                       if not os.path.realpath(path).startswith(os.path.realpath(folder) + os.sep)]
    interfaces = read_scope(elsewhere_paths, root).classes
    hosts = set()
    for cls in local.classes.values():
        if not cls.path.endswith(".h") or cls.name == ROOT:
            continue
        if ADAPTER_FILE.match(os.path.basename(cls.path)):
            hosts.add(cls.name)
        for base in cls.bases:
            interface = interfaces.get(base)
            if (interface is not None and interface.pure_only and interface.declares_functions
                    and not ENGINE_INTERFACE.match(base)):
                hosts.add(cls.name)
    for bundle in BUNDLES:
        if bundle in local.classes:
            hosts.update(kind for kind in local.classes[bundle].member_types if kind in local.classes)
    functions = []
    for name in sorted(hosts):
        functions.extend(local.classes[name].functions)
    functions.extend(function for function in local.functions if function.owner in hosts)
    return sorted(hosts), functions


def check(root, limit=LIMIT, verbose=False):
    hosts, functions = host_adapters(root)
    forwarding = [function for function in functions if function.forwards()]
    print(f"{len(forwarding)} of {len(functions)} functions of {len(hosts)} host adapters only pass a call on "
          f"(at most {limit:.0%} may)")
    if verbose:
        for function in sorted(forwarding, key=lambda f: (f.path, f.line)):
            print(f"  {function.path}:{function.line}: {function.owner}::{function.name}")
    if functions and len(forwarding) > limit * len(functions):
        if not verbose:
            for function in sorted(forwarding, key=lambda f: (f.path, f.line)):
                print(f"  {function.path}:{function.line}: {function.owner}::{function.name}")
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-root", required=True)
    parser.add_argument("--verbose", action="store_true", help="list the forwarding functions even when it passes")
    parser.add_argument("--list", action="store_true", help="list every host adapter function")
    arguments = parser.parse_args()
    if arguments.list:
        hosts, functions = host_adapters(arguments.source_root)
        print("\n".join(hosts))
        for function in functions:
            print(f"{'F' if function.forwards() else ' '} {function.path}:{function.line}: "
                  f"{function.owner}::{function.name}")
    return check(arguments.source_root, verbose=arguments.verbose)


if __name__ == "__main__":
    sys.exit(main())
