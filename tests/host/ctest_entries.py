#!/usr/bin/env python3
"""Writes the ctest entries of a host GoogleTest program: one test per case,
named "host.<suite>.<case>", which runs the program on that case alone.

  ctest_entries.py --program PROGRAM --output ENTRIES.cmake

The cases are the program's own listing (--gtest_list_tests), so every kind
of test (plain, fixture, parameterised) is found as GoogleTest names it.
"""
import argparse
import os
import subprocess
import sys

# Leaks are not looked for: cases that end a statement by longjmp leave its
# storage behind on purpose. UBSan reports go with a stack.
ENVIRONMENT = 'ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1'
TIMEOUT = 120


def cases(program):
    env = dict(os.environ, ASAN_OPTIONS='detect_leaks=0')
    listing = subprocess.run([program, '--gtest_list_tests'], capture_output=True, text=True, check=True,
                             env=env).stdout
    suite = None
    for line in listing.splitlines():
        if not line.strip():
            continue
        name = line.split('#', 1)[0].strip()   # "# GetParam() = ..." comments
        if not line.startswith(' '):
            suite = name
        elif suite:
            yield suite + name


def bracket(text):
    """A CMake bracket argument, whatever the text holds."""
    equals = '='
    while f']{equals}]' in text:
        equals += '='
    return f'[{equals}[{text}]{equals}]'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--program', required=True)
    parser.add_argument('--output', required=True)
    args = parser.parse_args()
    lines = [f'# The cases of {os.path.basename(args.program)}, written by ctest_entries.py.']
    count = 0
    for case in cases(args.program):
        if '.DISABLED_' in case or case.startswith('DISABLED_'):
            continue
        test = bracket('host.' + case)
        lines.append(f'add_test({test} {bracket(args.program)} {bracket("--gtest_filter=" + case)})')
        lines.append(f'set_tests_properties({test} PROPERTIES ENVIRONMENT {bracket(ENVIRONMENT)} '
                     f'TIMEOUT {TIMEOUT} LABELS host)')
        count += 1
    if not count:
        print(f'{args.program} lists no cases', file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output + '.new', 'w') as f:
        f.write('\n'.join(lines) + '\n')
    os.replace(args.output + '.new', args.output)
    return 0


if __name__ == '__main__':
    sys.exit(main())
