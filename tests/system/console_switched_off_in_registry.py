#!/usr/bin/env python3
"""BRENNOX_CONSOLE_ENABLED=0 under HKEY_CURRENT_USER\\Software\\Brennox\\Common
of the test prefix: a console-fixture run reports the layer redirected with
width 80. The value is set for the run of one case and removed after it.

  console_switched_off_in_registry.py --wine WINE -- RUN_PROGRAM_COMMAND...
"""
import argparse
import subprocess
import sys

KEY = r'HKCU\Software\Brennox\Common'
NAME = 'BRENNOX_CONSOLE_ENABLED'


def reg(wine, *words):
    return subprocess.run([wine, 'reg', *words], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=60).returncode


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--wine', required=True)
    p.add_argument('command', nargs=argparse.REMAINDER)
    args = p.parse_args()
    command = args.command[1:] if args.command[:1] == ['--'] else args.command
    if reg(args.wine, 'add', KEY, '/v', NAME, '/t', 'REG_SZ', '/d', '0', '/f') != 0:
        print('could not set %s\\%s' % (KEY, NAME))
        return 1
    try:
        return subprocess.run(command, stdin=subprocess.DEVNULL).returncode
    finally:
        reg(args.wine, 'delete', KEY, '/v', NAME, '/f')


if __name__ == '__main__':
    sys.exit(main())
