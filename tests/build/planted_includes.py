#!/usr/bin/env python3
"""The layer check refuses what layers.txt forbids: in a scratch copy of the
tree's layers, each planted include below makes tools/check_layers.py fail
with a line naming the file and the reason; the unplanted copy passes.

  planted_includes.py --root SOURCE_TREE
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# (file that gets the line, the planted line, what the report must say)
CASES = [
    ('libc/memory.cpp', '#include "checking/checking.h"', 'points up'),
    ('runtime/core/locks.cpp', '#include "gui/core/gui_core.h"', 'points up'),
    ('iostream/ios.cpp', '#include "../libc/libc.h"', 'reaches across folders'),
    ('fortran_io/unit.cpp', '#include "libc/streams.h"', 'is private to libc'),
    ('libc/conversion/printf_engine.cpp', '#include "libc/conversion/digit_text.h"', 'by its bare name'),
    ('gui/controls/hypertext_hooks.cpp', '#include "graphics/graphics.h"',
     'does not list brox_graphics under USES'),
]


def copy_layers(root, scratch):
    shutil.copy(os.path.join(root, 'layers.txt'), scratch)
    with open(os.path.join(root, 'layers.txt')) as f:
        tops = {line.split()[0].split('/')[0] for line in f if line.strip() and not line.startswith('#')}
    for top in tops:
        shutil.copytree(os.path.join(root, top), os.path.join(scratch, top))
    shutil.copytree(os.path.join(root, 'include'), os.path.join(scratch, 'include'))


def check(checker, scratch):
    run = subprocess.run([sys.executable, checker, '--root', scratch], capture_output=True, text=True)
    return run.returncode, run.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    args = parser.parse_args()
    checker = os.path.join(args.root, 'tools', 'check_layers.py')
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        copy_layers(args.root, scratch)
        code, report = check(checker, scratch)
        if code != 0:
            print(f'the unplanted copy fails:\n{report}')
            failures += 1
        for path, line, reason in CASES:
            target = os.path.join(scratch, path)
            with open(target, encoding='latin-1') as f:
                original = f.read()
            with open(target, 'w', encoding='latin-1') as f:
                f.write(line + '\n' + original)
            code, report = check(checker, scratch)
            named = [r for r in report.splitlines() if r.startswith(f'{path}:1: ')]
            if code != 1 or not named or reason not in named[0]:
                print(f'{path}: {line} was not refused with "{reason}":\n{report}')
                failures += 1
            with open(target, 'w', encoding='latin-1') as f:
                f.write(original)
    if failures:
        sys.exit(1)
    print(f'the check refused all {len(CASES)} planted includes')


if __name__ == '__main__':
    main()
