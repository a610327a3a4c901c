#!/usr/bin/env python3
"""Runs a program test under Wine and checks what the program did.

  run_program.py --wine WINE --exe PROGRAM --cases TABLE --case NAME
                 [--debugger DEBUGGER] [--build-dir DIR]
  run_program.py --list TABLE      the cases for ctest: name [windows] [serial] [timeout=N]

The case table (PROGRAM.cases beside the program) holds one block per test:
its name in brackets, then its fields, one a line.

  [fatal_c_fail]
  args: c_fail
  exit: 1
  stdout: | *** Error   22, Floating point division by zero
  msgbox: empty

Running:
  args: WORDS             the program's arguments, split at blanks
  env: NAME=VALUE         environment for the program (one a line)
  stdin: FILE             standard input
  debugger: yes           run under the debugger stand-in (--debugger)
  program: FILE           run this image instead of --exe
For ctest:
  windows: yes            the case opens windows: run alone on the display
  serial: yes             no other test may run meanwhile
  timeout: SECONDS        ctest's limit for the case (default 90); the program
                          is stopped 30 s before it, so the runner reports it
What is checked (a stream without a line goes unchecked):
  exit: N                 the exit code (default 0)
  stdout: TEXT            standard output, byte for byte
  stdout-regex: TEXT      a regular expression the whole output matches
  stderr: TEXT            standard error, byte for byte
  msgbox: TEXT            the message-box log ("msgbox: empty": no box)
  msgbox-regex: TEXT
  debug: TEXT             the debugger-output lines the program sent
  writes NAME: TEXT       the file NAME the program left in its folder
  table: FILE             run once per line of FILE instead:
                              ENVIRONMENT | EXPECTED STANDARD OUTPUT
                          ENVIRONMENT is NAME=VALUE or '-', the output has
                          '\n' for line ends; '#' lines are comments.

A TEXT is "empty", "file FILE" (an expected file), or lines that begin with
'|' (the first may follow the colon), each standing for the text after its
'|' and a line feed. In them \n is a line feed, \r a carriage return, \t a
tab, \0 a zero byte, \\ a backslash and \{x*277} 277 times "x"; a '\' that ends a line
leaves out its line feed, and so does a final \n (which is how a line that
ends in a blank is written). In a regular expression \n, \r and \t are put
in as those characters, and every other escape, \\ too, stays the
expression's own. "N times" before the lines repeats the whole text.

FILE names are relative to the table; {build} in them, in args and in env
values stands for the build tree (--build-dir). '#' lines are comments.
The program runs in a fresh folder each time.
"""
import argparse
import contextlib
import difflib
import os
import re
import subprocess
import sys
import tempfile


class TableError(Exception):
    pass


def read_output(path):
    """What the program left: a file it did not write reads as empty."""
    try:
        with open(path, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return b''


def read_expected(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        raise TableError(f'expected file {path} is missing') from None


def show_difference(name, expected, actual):
    print(f'--- {name} differs', file=sys.stderr)
    exp = expected.decode('latin-1').splitlines(keepends=True)
    act = actual.decode('latin-1').splitlines(keepends=True)
    for line in difflib.unified_diff(exp, act, 'expected', 'actual'):
        sys.stderr.write(repr(line)[1:-1] + '\n')


class Expectation:
    """An exact text or a regular expression for one stream."""

    def __init__(self, exact=None, pattern=None):
        self.exact, self.pattern = exact, pattern

    def failed(self, name, actual):
        if self.exact is not None and self.exact != actual:
            show_difference(name, self.exact, actual)
            return True
        if self.pattern is not None and not re.fullmatch(self.pattern, actual.decode('latin-1'), re.DOTALL):
            print(f'--- {name} does not match {self.pattern!r}:\n{actual.decode("latin-1")!r}', file=sys.stderr)
            return True
        return False


# ---- The case table ----------------------------------------------------------

TEXT_FIELDS = ('stdout', 'stdout-regex', 'stderr', 'msgbox', 'msgbox-regex', 'debug')
# A program's limit is this much below ctest's for its case.
CTEST_MARGIN = 30

VALUE_FIELDS = ('args', 'env', 'exit', 'stdin', 'debugger', 'program', 'windows', 'serial', 'timeout', 'table')
REPEATED_FIELDS = ('env',)
FLAGS = ('debugger', 'windows', 'serial')
ESCAPES = {'n': '\n', 'r': '\r', 't': '\t', '0': '\0'}


def decode_line(line, regex, where):
    """One '|' line's text, and whether its line feed is left out."""
    out, i, no_line_feed = [], 0, False
    while i < len(line):
        c = line[i]
        if c != '\\':
            out.append(c)
            i += 1
            no_line_feed = False
            continue
        if i + 1 == len(line):
            return ''.join(out), True
        d = line[i + 1]
        no_line_feed = d == 'n'
        if d in ESCAPES:
            out.append(ESCAPES[d])
        elif d == '{':
            end = line.find('}', i)
            unit, star, count = line[i + 2:end].rpartition('*') if end > 0 else ('', '', '')
            if not star or not unit or not count.isdigit() or '\\' in unit:
                raise TableError(f'{where}: a repetition is \\{{text*count}}')
            out.append(unit * int(count))
            i = end + 1
            continue
        elif d == '\\':
            out.append('\\\\' if regex else '\\')
        elif regex:
            out.append(c + d)
        else:
            raise TableError(f'{where}: unknown escape \\{d} (a backslash is \\\\)')
        i += 2
    return ''.join(out), no_line_feed


class Text:
    """A text field as written: lines, a file, or nothing."""

    def __init__(self, regex, table, where):
        self.regex, self.table, self.where = regex, table, where
        self.lines, self.file, self.empty, self.times = [], None, False, 1

    def value(self, case):
        """The expected bytes (or pattern), a file read only now."""
        if self.file is not None:
            data = read_expected(case.path(self.file))
            return data.decode('latin-1') if self.regex else data
        text = ''
        for number, line in self.lines:
            part, no_line_feed = decode_line(line, self.regex, f'{self.table}:{number}')
            text += part if no_line_feed else part + '\n'
        text *= self.times
        return text if self.regex else text.encode('latin-1')

    def expectation(self, case):
        value = self.value(case)
        return Expectation(pattern=value) if self.regex else Expectation(exact=value)

    def check(self):
        if self.file is None and not self.empty and not self.lines:
            raise TableError(f'{self.where}: no text (write "empty" for an empty one)')


class Case:
    def __init__(self, name, table, where):
        self.name, self.table, self.where = name, table, where
        self.values, self.texts, self.files = {}, {}, []
        self.build_dir = None

    def path(self, name):
        return os.path.join(os.path.dirname(self.table), self.substitute(name))

    def substitute(self, value):
        def placeholder(match):
            if match.group(1) != 'build':
                raise TableError(f'{self.where}: unknown placeholder {{{match.group(1)}}}')
            if self.build_dir is None:
                raise TableError(f'{self.where}: {{build}} needs --build-dir')
            return self.build_dir
        return re.sub(r'\{([^}]*)\}', placeholder, value)

    def value(self, key, default=None):
        return self.values.get(key, default)

    def flag(self, key):
        return self.values.get(key) == 'yes'

    def ctest_line(self):
        words = [self.name] + [key for key in ('windows', 'serial') if self.flag(key)]
        if 'timeout' in self.values:
            words.append('timeout=' + self.values['timeout'])
        return ' '.join(words)

    def check(self):
        texts = list(self.texts.values()) + [text for _, text in self.files]
        for text in texts:
            text.check()
            if text.file is None:
                text.value(self)
        # Files of the source tree are there when CMake reads the table.
        for name in [text.file for text in texts] + [self.values.get(key) for key in ('stdin', 'table', 'program')]:
            if name is not None and '{' not in name and not os.path.exists(self.path(name)):
                raise TableError(f'{self.where}: file {self.path(name)} is missing')
        if 'table' in self.values and ('stdout' in self.texts or 'stdout-regex' in self.texts):
            raise TableError(f'{self.where}: a table gives the standard output of its runs')
        for key in FLAGS:
            if self.values.get(key, 'yes') != 'yes':
                raise TableError(f'{self.where}: {key} is "yes" or left out')
        for key in ('exit', 'timeout'):
            if not re.fullmatch(r'-?[0-9]+', self.values.get(key, '0')):
                raise TableError(f'{self.where}: {key} is a number')
        if 'stdout' in self.texts and 'stdout-regex' in self.texts or \
           'msgbox' in self.texts and 'msgbox-regex' in self.texts:
            raise TableError(f'{self.where}: a stream is checked exactly or by a regular expression, not both')


def parse_table(path):
    """The cases of a table, by name, in their order."""
    try:
        with open(path, encoding='ascii') as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        raise TableError(f'case table {path} is missing') from None
    except UnicodeDecodeError as error:
        raise TableError(f'{path}: not ASCII ({error})') from None
    cases, case, text = {}, None, None
    for number, raw in enumerate(lines, 1):
        where = f'{path}:{number}'
        line = raw.strip()
        if not line or line.startswith('#'):
            continue
        if line.startswith('|'):
            if text is None or text.file is not None or text.empty:
                raise TableError(f'{where}: a text line outside a text field')
            if raw != raw.rstrip():
                raise TableError(f'{where}: a blank ends the line (write it as a final \\n)')
            text.lines.append((number, line[1:]))
            continue
        text = None
        if line.startswith('['):
            if not line.endswith(']') or not re.fullmatch(r'[A-Za-z0-9_.+-]+', line[1:-1]):
                raise TableError(f'{where}: a case begins with [name]')
            if line[1:-1] in cases:
                raise TableError(f'{where}: case {line[1:-1]} is already in the table')
            case = cases[line[1:-1]] = Case(line[1:-1], path, f'{where} [{line[1:-1]}]')
            continue
        key, colon, value = line.partition(':')
        key, value = key.strip(), value.strip()
        if case is None or not colon:
            raise TableError(f'{where}: expected [name] or "field: value"')
        if key in TEXT_FIELDS or key.startswith('writes '):
            text = Text(key.endswith('-regex'), path, f'{where} ({key} of {case.name})')
            if key in TEXT_FIELDS:
                if key in case.texts:
                    raise TableError(f'{where}: {key} given twice')
                case.texts[key] = text
            else:
                case.files.append((key[len('writes '):].strip(), text))
            if value == 'empty':
                text.empty = True
            elif value.startswith('file '):
                text.file = value[len('file '):].strip()
            elif re.fullmatch(r'[0-9]+ times', value):
                text.times = int(value.split()[0])
            elif value.startswith('|'):
                if raw != raw.rstrip():
                    raise TableError(f'{where}: a blank ends the line (write it as a final \\n)')
                text.lines.append((number, value[1:]))
            elif value:
                raise TableError(f'{where}: a text is "empty", "file NAME" or |-lines')
        elif key in VALUE_FIELDS:
            if key in REPEATED_FIELDS:
                case.values.setdefault(key, []).append(value)
            elif key in case.values:
                raise TableError(f'{where}: {key} given twice')
            else:
                case.values[key] = value
        else:
            raise TableError(f'{where}: unknown field {key!r}')
    if not cases:
        raise TableError(f'{path}: no cases')
    for case in cases.values():
        case.check()
    return cases


# ---- Running -----------------------------------------------------------------

def run_once(args, case, environment, stdout_expected):
    with tempfile.TemporaryDirectory(prefix='brox-') as work:
        env = dict(os.environ)
        env['BROX_MSGBOX_LOG'] = os.path.join(work, 'msgbox.log')
        env['BROX_DEBUG_LOG'] = os.path.join(work, 'debug.log')
        env.update(environment)
        command = [args.wine]
        program = case.path(case.value('program')) if case.value('program') else args.exe
        if case.flag('debugger'):
            if not args.debugger:
                raise TableError(f'{case.where}: debugger: yes needs --debugger')
            command += [args.debugger, '--log', os.path.join(work, 'debugger.log'), '--']
            # The debugger starts the program itself: give it the Windows path
            # (drive Z: is the root of the file system in a Wine prefix).
            program = 'Z:' + os.path.abspath(program).replace('/', '\\')
        command += [program] + [case.substitute(word) for word in case.value('args', '').split()]
        stdin = case.value('stdin')
        if stdin:
            read_expected(case.path(stdin))
        limit = max(args.timeout, int(case.value('timeout', '0')) - CTEST_MARGIN)
        try:
            with open(case.path(stdin), 'rb') if stdin else contextlib.nullcontext(subprocess.DEVNULL) as source:
                run = subprocess.run(command, cwd=work, env=env, stdin=source, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, timeout=limit)
        except subprocess.TimeoutExpired:
            print(f'timed out after {limit} s', file=sys.stderr)
            return False

        failed = False
        expected_exit = int(case.value('exit', '0'))
        if run.returncode != expected_exit:
            print(f'exit code {run.returncode}, expected {expected_exit}', file=sys.stderr)
            failed = True
        checks = [('standard output', stdout_expected, run.stdout)]
        if 'stderr' in case.texts:
            checks.append(('standard error', case.texts['stderr'].expectation(case), run.stderr))
        for key, name, log in (('msgbox', 'message boxes', 'BROX_MSGBOX_LOG'),
                               ('debug', 'debugger output', 'BROX_DEBUG_LOG')):
            text = case.texts.get(key) or case.texts.get(key + '-regex')
            if text:
                checks.append((name, text.expectation(case), read_output(env[log])))
        for name, text in case.files:
            checks.append((f'file {name}', text.expectation(case), read_output(os.path.join(work, name))))
        for name, expected, actual in checks:
            if expected is not None and expected.failed(name, actual):
                failed = True
        if failed:
            if environment:
                sys.stderr.write(f'--- environment {environment}\n')
            if case.flag('debugger'):
                sys.stderr.write('--- debugger log\n' +
                                 read_output(os.path.join(work, 'debugger.log')).decode('latin-1'))
            sys.stderr.write('--- standard output\n' + run.stdout.decode('latin-1'))
            sys.stderr.write('--- standard error\n' + run.stderr.decode('latin-1'))
        return not failed


def table_cases(path):
    cases = []
    for line in read_expected(path).decode('latin-1').splitlines():
        if not line.strip() or line.startswith('#'):
            continue
        setting, _, output = (part.strip() for part in line.partition(' | '))
        environment = {}
        if setting != '-':
            name, _, value = setting.partition('=')
            environment[name] = value
        cases.append((environment, Expectation(output.replace('\\n', '\n').encode('latin-1'))))
    if not cases:
        raise TableError(f'{path}: no lines')
    return cases


def run_case(args):
    cases = parse_table(args.cases)
    if args.case not in cases:
        raise TableError(f'no case {args.case} in {args.cases}')
    case = cases[args.case]
    case.build_dir = args.build_dir
    environment = {}
    for item in case.value('env', []):
        name, equals, value = item.partition('=')
        if not equals:
            raise TableError(f'{case.where}: env is NAME=VALUE')
        environment[name] = case.substitute(value)
    if case.value('table'):
        results = [run_once(args, case, {**environment, **case_environment}, expected)
                   for case_environment, expected in table_cases(case.path(case.value('table')))]
        return 0 if all(results) else 1
    text = case.texts.get('stdout') or case.texts.get('stdout-regex')
    return 0 if run_once(args, case, environment, text.expectation(case) if text else None) else 1


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--list', metavar='TABLE', help="print the table's cases for ctest")
    p.add_argument('--wine')
    p.add_argument('--exe')
    p.add_argument('--cases', metavar='TABLE')
    p.add_argument('--case')
    p.add_argument('--debugger')
    p.add_argument('--build-dir')
    p.add_argument('--timeout', type=float, default=60)
    args = p.parse_args()
    try:
        if args.list:
            for case in parse_table(args.list).values():
                print(case.ctest_line())
            return 0
        if not (args.wine and args.exe and args.cases and args.case):
            p.error('--wine, --exe, --cases and --case are needed to run a case')
        return run_case(args)
    except TableError as error:
        print(f'run_program.py: {error}', file=sys.stderr)
        return 2


if __name__ == '__main__':
    sys.exit(main())
