#!/usr/bin/env python3
"""Runs a program test under Wine and checks what the program did.

  run_program.py --wine WINE --exe PROGRAM [checks] [-- ARGUMENTS...]

What is checked:
  --expect-exit N             the exit code (default 0)
  --expect-stdout FILE        standard output, byte for byte
  --expect-stdout-regex FILE  a regular expression the whole output matches
  --expect-msgbox FILE        the message-box log (an empty file: no box)
  --expect-msgbox-regex FILE
  --expect-debug FILE         the debugger-output lines the program sent
  --expect-file NAME=FILE     the file NAME the program left in its folder
Running:
  --env NAME=VALUE            environment for the program
  --debugger DEBUGGER         run under the debugger stand-in
  --stdin FILE                standard input
  --table FILE                run once per line of FILE:
                                  ENVIRONMENT | EXPECTED STANDARD OUTPUT
                              ENVIRONMENT is NAME=VALUE or '-', the output
                              has '\\n' for line ends; '#' lines are comments.
The program runs in a fresh folder each time.
"""
import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile


def read(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return b''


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


def expectation(exact_file, regex_file):
    if exact_file is None and regex_file is None:
        return None
    return Expectation(read(exact_file) if exact_file else None,
                       read(regex_file).decode('latin-1') if regex_file else None)


def run_once(args, environment, stdout_expected):
    with tempfile.TemporaryDirectory(prefix='brox-') as work:
        env = dict(os.environ)
        env['BROX_MSGBOX_LOG'] = os.path.join(work, 'msgbox.log')
        env['BROX_DEBUG_LOG'] = os.path.join(work, 'debug.log')
        env.update(environment)
        command = [args.wine]
        program = args.exe
        if args.debugger:
            command += [args.debugger, '--log', os.path.join(work, 'debugger.log'), '--']
            # The debugger starts the program itself: give it the Windows path
            # (drive Z: is the root of the file system in a Wine prefix).
            program = 'Z:' + os.path.abspath(program).replace('/', '\\')
        command += [program] + args.arguments
        stdin = open(args.stdin, 'rb') if args.stdin else subprocess.DEVNULL
        try:
            run = subprocess.run(command, cwd=work, env=env, stdin=stdin, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, timeout=args.timeout)
        except subprocess.TimeoutExpired:
            print(f'timed out after {args.timeout} s', file=sys.stderr)
            return False

        failed = False
        if run.returncode != args.expect_exit:
            print(f'exit code {run.returncode}, expected {args.expect_exit}', file=sys.stderr)
            failed = True
        checks = [('standard output', stdout_expected, run.stdout),
                  ('message boxes', expectation(args.expect_msgbox, args.expect_msgbox_regex),
                   read(env['BROX_MSGBOX_LOG'])),
                  ('debugger output', expectation(args.expect_debug, None), read(env['BROX_DEBUG_LOG']))]
        for item in args.expect_file:
            name, _, expected_file = item.partition('=')
            checks.append((f'file {name}', Expectation(read(expected_file)), read(os.path.join(work, name))))
        for name, expected, actual in checks:
            if expected is not None and expected.failed(name, actual):
                failed = True
        if failed:
            if environment:
                sys.stderr.write(f'--- environment {environment}\n')
            if args.debugger:
                sys.stderr.write('--- debugger log\n' + read(os.path.join(work, 'debugger.log')).decode('latin-1'))
            sys.stderr.write('--- standard output\n' + run.stdout.decode('latin-1'))
            sys.stderr.write('--- standard error\n' + run.stderr.decode('latin-1'))
        return not failed


def table_cases(path):
    for line in read(path).decode('latin-1').splitlines():
        if not line.strip() or line.startswith('#'):
            continue
        setting, _, output = (part.strip() for part in line.partition(' | '))
        environment = {}
        if setting != '-':
            name, _, value = setting.partition('=')
            environment[name] = value
        yield environment, Expectation(output.replace('\\n', '\n').encode('latin-1'))


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--wine', required=True)
    p.add_argument('--exe', required=True)
    p.add_argument('--expect-exit', type=int, default=0)
    for stream in ('stdout', 'msgbox'):
        p.add_argument(f'--expect-{stream}')
        p.add_argument(f'--expect-{stream}-regex')
    p.add_argument('--expect-debug')
    p.add_argument('--expect-file', action='append', default=[])
    p.add_argument('--env', action='append', default=[])
    p.add_argument('--debugger')
    p.add_argument('--stdin')
    p.add_argument('--table')
    p.add_argument('--timeout', type=float, default=60)
    p.add_argument('arguments', nargs='*')
    args = p.parse_args()

    environment = dict(item.partition('=')[::2] for item in args.env)
    if args.table:
        results = [run_once(args, {**environment, **case_environment}, expected)
                   for case_environment, expected in table_cases(args.table)]
        return 0 if results and all(results) else 1
    stdout_expected = expectation(args.expect_stdout, args.expect_stdout_regex)
    return 0 if run_once(args, environment, stdout_expected) else 1


if __name__ == '__main__':
    sys.exit(main())
