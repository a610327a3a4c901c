#!/usr/bin/env python3
"""A prompt written to cout without a newline reaches a pipe before the
program blocks reading cin: the answer is written only once the prompt has
arrived, and the program must still be waiting for it.

  prompt_before_input.py --wine WINE --exe PROGRAM
"""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--wine', required=True)
    p.add_argument('--exe', required=True)
    args = p.parse_args()
    with tempfile.TemporaryDirectory(prefix='brox-') as work:
        program = subprocess.Popen([args.wine, args.exe, 'prompt'], cwd=work, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        received = bytearray()
        arrived = threading.Event()

        def read_output():
            while True:
                chunk = os.read(program.stdout.fileno(), 256)
                if not chunk:
                    break
                received.extend(chunk)
                if received.startswith(b'Name? '):
                    arrived.set()
            arrived.set()

        reader = threading.Thread(target=read_output, daemon=True)
        reader.start()
        if not arrived.wait(60):
            program.kill()
            print('no prompt within 60 s', file=sys.stderr)
            return 1
        time.sleep(0.5)
        if bytes(received) != b'Name? ' or program.poll() is not None:
            program.kill()
            print(f'before the answer: {bytes(received)!r}, exit {program.poll()}', file=sys.stderr)
            return 1
        program.stdin.write(b'Ada\n')
        program.stdin.close()
        program.wait(60)
        reader.join(10)
        if bytes(received) != b'Name? Hello, Ada\r\n' or program.returncode != 0:
            print(f'output {bytes(received)!r}, exit {program.returncode}', file=sys.stderr)
            return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
