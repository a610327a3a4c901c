#!/usr/bin/env python3
"""Builds real_grid.f90 with the host's gfortran, runs it, and compares the
table it writes with the committed real_grid.txt (--update writes it there).
The differences, if any, are printed as a unified diff (the first lines)."""
import argparse
import difflib
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--gfortran", default="gfortran")
    parser.add_argument("--table", default=os.path.join(here, "real_grid.txt"))
    parser.add_argument("--scratch", default=os.path.join(here, "build"))
    parser.add_argument("--update", action="store_true", help="write the table instead of comparing")
    args = parser.parse_args()

    os.makedirs(args.scratch, exist_ok=True)
    program = os.path.join(args.scratch, "real_grid")
    subprocess.run([args.gfortran, "-O1", "-o", program, os.path.join(here, "real_grid.f90")], check=True)
    fresh = os.path.join(args.scratch, "real_grid.txt")
    summary = subprocess.run([program, fresh], check=True, capture_output=True, text=True).stdout
    print(summary.strip())
    if args.update:
        os.replace(fresh, args.table)
        return 0
    with open(args.table) as f:
        committed = f.readlines()
    with open(fresh) as f:
        generated = f.readlines()
    if committed == generated:
        print(f"{len(generated)} lines, as committed")
        return 0
    diff = list(difflib.unified_diff(committed, generated, "committed", "generated", n=0))
    sys.stdout.writelines(diff[:40])
    print(f"the regenerated table differs from {args.table} ({len(diff)} diff lines)")
    return 1


if __name__ == "__main__":
    sys.exit(main())
