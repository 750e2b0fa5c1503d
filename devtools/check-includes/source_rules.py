"""The rules on the program's own sources (src/) that no compiler enforces, each of which drifted once nothing
checked it:

- One definition per broadcast code: an application event is a named member of `AppEvent` (APP_EVENT_HEADER);
  nothing anywhere else, tests included, makes one from a number.
- One lock type: the program locks with crt::Mutex or crt::RecursiveMutex, which say what they guard
  (ZM_GUARDED_BY), never with a bare standard mutex. Tests may.
- The application's context is handed to the objects the application makes; only the files of
  CONTEXT_LOOKUP_ALLOWED, whose objects nobody can hand it to, look it up (`GetZmAppContext()`). Tests may.
- No free helper whose whole body hands on what one of the application's global look-ups (GLOBAL_LOOKUPS) gives,
  as `IZemroCore* Core() { return GetZmAppContext()->Core(); }` or its form with a null check: it hides the
  look-up from its callers, which are to be handed what they need. Tests may.
- The application's hosts of single subsystems (HOST_ADAPTER) are made from the objects the application owns, never
  from the application object: a host adapter neither includes APPLICATION_HEADER, itself or through the program's
  headers it includes, nor names the application's class. A subsystem's new need is then met by handing its host
  one more object rather than by a new member of the application. HOST_ADAPTER_EXCEPTIONS names the ones that may.
- One reader of a leading number: the number a text begins with is read by crt's `_wtoi` family
  (crt/LeadingNumber.h), which holds an overflow at the home library's 32-bit limits. Two signs of a private one
  are refused: a function defined under one of the names such readers had (LEADING_NUMBER_HELPERS), and the C
  library's narrow reader over wide text made narrow (`strtol(crt::Utf16ToUtf8(text).c_str(), ...)`), whose long
  has 64 bits here. Narrow text is read by crt::LeadingInt32 too: the C library's `strtol`, whose long has 64 bits
  here where the home's has 32, and a 64-bit `strtoll` cast down to 32 bits, which wraps where the home's reader
  holds the limit, are refused. A private reader under another name, a hand-written digit loop, or a whole-text
  reader (`std::from_chars`, the unsigned `strtoull`) is not recognised. Tests may.

Comments and the texts of literals are not read.
"""

import os
import re

APP_EVENT_HEADER = "src/notify/core/AppEvent.h"
CONTEXT_HEADER = "src/htmlui/ZmAppContext.h"
# Each file that may look the context up, with why its objects cannot be handed it.
CONTEXT_LOOKUP_ALLOWED = {
    "src/htmlui/elements/SuiteErrorText.cpp": "the window framework's own dialogs show the suite's error texts, and "
                                              "no dialog is handed the application's context",
}
GLOBAL_LOOKUPS = ("GetZmAppContext", "GetZmAppServices")
APPLICATION_HEADER = "src/app/object/Zm5_App.h"
APPLICATION_CLASS = re.compile(r"\bZm5_App\b")
HOST_ADAPTER = re.compile(r"^src/app/object/(?:App\w*Hosts?|AppTrayRequests|AppDeskRequests)\.(?:h|cpp)$")
# Each host adapter that may still reach the application object, with why.
HOST_ADAPTER_EXCEPTIONS = {
    "src/app/object/AppNotificationHost.h": "the engine's notification sinks' host makes the alert, VPN and desk "
                                            "hosts for each call from the whole application",
    "src/app/object/AppNotificationHost.cpp": "the engine's notification sinks' host makes the alert, VPN and desk "
                                              "hosts for each call from the whole application",
}
QUOTED_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"(?P<header>[^"]+)"', re.MULTILINE)
# The names the program's private leading-number readers went by before they gave way to crt's.
LEADING_NUMBER_HELPERS = ("LeadingNumber", "LeadingSignedNumber", "LeadingDecimal", "LeadingInteger", "LeadingIndex",
                          "LeadingInt", "ParseLeadingInt", "DecimalOf", "DecimalValue", "AtoiW", "WideToInt")
TEST_FOLDERS = {"tests", "testing"}
SOURCE_SUFFIXES = (".h", ".cpp")

# Raw strings, strings, character literals (not a digit separator), line and block comments.
LITERALS_AND_COMMENTS = re.compile(r'R"(?P<delimiter>[^(\s"]*)\((?:.|\n)*?\)(?P=delimiter)"'
                                   r'|(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"'
                                   r"|(?<![\w'])'(?:\\.|[^'\\\n])+'"
                                   r"|//[^\n]*|/\*(?:.|\n)*?\*/")
NUMBER = r"[-+]?\s*(?:0[xX][0-9a-fA-F']+|\d[\d']*)[uUlL]*"
NUMBER_TO_APP_EVENT = re.compile(rf"static_cast\s*<\s*AppEvent\s*>\s*\(\s*{NUMBER}\s*\)"
                                 rf"|\bAppEvent\s*(?:\(\s*{NUMBER}\s*\)|\{{\s*{NUMBER}\s*\}})"
                                 rf"|\(\s*AppEvent\s*\)\s*{NUMBER}")
BARE_MUTEX = re.compile(r"\bstd::(?:recursive_|timed_|recursive_timed_|shared_|shared_timed_)?mutex\b")
CONTEXT_LOOKUP = re.compile(r"\bGetZmAppContext\s*\(")
# A definition of a free function without parameters: not Class::Name, not a call's argument list.
PARAMETERLESS_FUNCTION = re.compile(r"(?<![:\w.>])(?P<name>[A-Za-z_]\w*)\s*\(\s*\)\s*(?:const\s*)?(?:noexcept\s*)?\{")
# A definition: a return type at the line's start, the name, parameters, the body's brace.
LEADING_NUMBER_HELPER = re.compile(rf"^[ \t]*(?:(?:static|inline|constexpr)\s+)*[\w:<>]+[\s*&]+"
                                   rf"(?:{'|'.join(LEADING_NUMBER_HELPERS)})\s*\([^;{{}}()]*\)\s*(?:const\s*)?"
                                   rf"(?:noexcept\s*)?\{{", re.MULTILINE)
NARROWED_WIDE_NUMBER = re.compile(r"\b(?:ato(?:i|l|ll)|strto(?:l|ul|ll|ull))\s*\(\s*crt::Utf16ToUtf8\s*\(")
# Over narrow text; the wide text made narrow is the rule above's.
NARROW_LONG_NUMBER = re.compile(r"\bstrtol\s*\((?!\s*crt::Utf16ToUtf8\s*\()"
                                r"|static_cast\s*<\s*(?:std::)?(?:int32_t|int|LONG|long)\s*>\s*\(\s*(?:std::)?strtoll\s*\(")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype"}
LOOKUP = rf"(?:::)?(?P<lookup>{'|'.join(GLOBAL_LOOKUPS)})\(\)"
RETURNED_MEMBER = re.compile(rf"^return {LOOKUP}\s*(?:->|\.)\s*\w+\(\)\s*;$")
KEPT_THEN_RETURNED = re.compile(rf"^(?:const )?[\w:]+\s*[*&]?\s*(?P<kept>\w+)\s*=\s*{LOOKUP}\s*;\s*return (?P<answer>.*);$")
# What a null check around the kept object's member leaves: the object, its member, null and the operators.
NULL_CHECKED_ANSWER = re.compile(r"[\w\s!=?:()&|*.>-]*")


def code_of(text):
    """The text with literals emptied and comments blanked, lines where they were."""
    def blank(match):
        found = match.group(0)
        kept = "" if found.startswith(("//", "/*")) else '""'
        return kept + "\n" * found.count("\n")
    return LITERALS_AND_COMMENTS.sub(blank, text)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def body_after(code, opening):
    """The text between the brace at `opening` and the one that closes it, or None without one."""
    depth = 0
    for index in range(opening, len(code)):
        if code[index] == "{":
            depth += 1
        elif code[index] == "}":
            depth -= 1
            if depth == 0:
                return code[opening + 1:index]
    return None


def forwarded_lookup(body):
    """The global look-up whose member the body only returns, or None."""
    statements = " ".join(body.split())
    returned = RETURNED_MEMBER.match(statements)
    if returned:
        return returned.group("lookup")
    kept = KEPT_THEN_RETURNED.match(statements)
    if kept and NULL_CHECKED_ANSWER.fullmatch(kept.group("answer")) and re.search(
            rf"\b{kept.group('kept')}\s*(?:->|\.)\s*\w+\(\)", kept.group("answer")):
        return kept.group("lookup")
    return None


def lookup_helper_faults(where, code):
    faults = []
    for found in PARAMETERLESS_FUNCTION.finditer(code):
        if found.group("name") in KEYWORDS:
            continue
        body = body_after(code, found.end() - 1)
        lookup = forwarded_lookup(body) if body is not None else None
        if lookup:
            faults.append(f"{where}:{line_of(code, found.start())}: {found.group('name')}() only hands on what "
                          f"{lookup}() gives; its callers are to be handed that instead")
    return faults


def line_faults(where, code, pattern, message):
    return [f"{where}:{line_of(code, found.start())}: {message}" for found in pattern.finditer(code)]


def file_faults(where, code, in_tests):
    faults = []
    if where != APP_EVENT_HEADER:
        faults += line_faults(where, code, NUMBER_TO_APP_EVENT,
                              f"an application event made from a number; name it in {APP_EVENT_HEADER}")
    if in_tests:
        return faults
    faults += line_faults(where, code, BARE_MUTEX, "a bare standard mutex; lock with crt::Mutex or "
                                                   "crt::RecursiveMutex and say what it guards")
    if where != CONTEXT_HEADER and where not in CONTEXT_LOOKUP_ALLOWED:
        faults += line_faults(where, code, CONTEXT_LOOKUP, "the application's context looked up; the object is to "
                                                           "be handed it when it is made")
    faults += line_faults(where, code, LEADING_NUMBER_HELPER, "a private leading-number reader; read it with "
                                                              "crt/LeadingNumber.h")
    faults += line_faults(where, code, NARROWED_WIDE_NUMBER, "wide text made narrow for the C library's number "
                                                             "reader; read it with crt/LeadingNumber.h")
    faults += line_faults(where, code, NARROW_LONG_NUMBER, "a number read with 64 bits where the home reads 32; read "
                                                           "it with crt::LeadingInt32")
    return faults + lookup_helper_faults(where, code)


def quoted_includes(text):
    """Each quoted include of the text, as (line, header as written)."""
    return [(line_of(text, found.start()), found.group("header")) for found in QUOTED_INCLUDE.finditer(text)]


def program_header(source_root, header):
    """The program's header an include names (the program includes from src/), or None outside it."""
    path = os.path.join(source_root, "src", header)
    return path if os.path.isfile(path) else None


def reaches_application_header(source_root, path, known):
    """Whether the program's header at `path`, or one it includes, is the application object's; `known` keeps the
    answers found so far (a header still being read counts as not reaching it, which ends include cycles)."""
    if os.path.relpath(path, source_root).replace(os.sep, "/") == APPLICATION_HEADER:
        return True
    if path not in known:
        known[path] = False
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        headers = (program_header(source_root, name) for _, name in quoted_includes(text))
        known[path] = any(reaches_application_header(source_root, header, known) for header in headers if header)
    return known[path]


def host_adapter_faults(source_root, where, text, code):
    if not HOST_ADAPTER.match(where) or where in HOST_ADAPTER_EXCEPTIONS:
        return []
    why = "a host adapter is made from the objects the application owns, not from the application object"
    faults = []
    known = {}
    for line, name in quoted_includes(text):
        header = program_header(source_root, name)
        if header and reaches_application_header(source_root, header, known):
            brings = "is" if program_header(source_root, name) == os.path.join(source_root, APPLICATION_HEADER) else \
                "brings in"
            faults.append(f'{where}:{line}: "{name}" {brings} the application object\'s header; {why}')
    return faults + line_faults(where, code, APPLICATION_CLASS, f"names the application object; {why}")


def source_rule_faults(source_root):
    """Each place of the program's sources that breaks one of the rules, as "file:line: why"."""
    faults = []
    for folder, subfolders, files in os.walk(os.path.join(source_root, "src")):
        subfolders.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            where = os.path.relpath(path, source_root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            code = code_of(text)
            faults += file_faults(where, code, not TEST_FOLDERS.isdisjoint(where.split("/")))
            faults += host_adapter_faults(source_root, where, text, code)
    return faults
