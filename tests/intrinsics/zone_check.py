#!/usr/bin/env python3
"""DATE_AND_TIME's ZONE and VALUES(4) against Python's zoneinfo, daylight
saving included, for zones on both sides of the equator.

  zone_check.py --wine WINE --exe clock_cases.exe

Over any date at least one of Europe/London and Australia/Sydney keeps
daylight saving, so the daylight path is always exercised."""
import argparse
import os
import subprocess
import sys
import tempfile
from datetime import datetime
from zoneinfo import ZoneInfo

ZONES = ['Europe/London', 'Australia/Sydney', 'America/New_York', 'America/Santiago', 'Pacific/Chatham',
         'Asia/Kolkata', 'Pacific/Marquesas', 'UTC']


def offset_now(zone):
    """(minutes east of UTC, in daylight saving) before and after the run."""
    now = datetime.now(ZoneInfo(zone))
    return int(now.utcoffset().total_seconds() // 60), bool(now.dst())


def zone_text(minutes):
    sign = '-' if minutes < 0 else '+'
    return f'{sign}{abs(minutes) // 60:02d}{abs(minutes) % 60:02d}'


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--wine', required=True)
    p.add_argument('--exe', required=True)
    args = p.parse_args()
    failures = 0
    daylight_seen = False
    with tempfile.TemporaryDirectory() as work:
        for zone in ZONES:
            before = offset_now(zone)
            env = dict(os.environ, TZ=zone)
            run = subprocess.run([args.wine, os.path.abspath(args.exe), 'zone'], capture_output=True, cwd=work,
                                 env=env, stdin=subprocess.DEVNULL)
            after = offset_now(zone)
            if before != after:
                print(f'{zone}: the offset changed during the run; skipped')
                continue
            minutes, daylight = before
            daylight_seen |= daylight
            expected = (f'control word after DATE_AND_TIME: 0x00000320\nzone [{zone_text(minutes)}  ]\n'
                        f'values(4) {minutes}\n')
            got = run.stdout.decode().replace('\r\n', '\n')
            state = 'daylight saving' if daylight else 'standard time'
            if run.returncode != 0 or got != expected:
                failures += 1
                print(f'{zone} ({state}): got {got!r}, expected {expected!r}')
            else:
                print(f'{zone} ({state}): {zone_text(minutes)}')
    if not daylight_seen:
        print('no zone was in daylight saving')
        failures += 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
