#!/usr/bin/env python3
"""__read_url against python3 -m http.server on the loopback address: a
10,000-byte file read in binary arrives byte for byte with *error 0; a
missing path gives *error 1 and leaves no file.

  read_url_from_loopback.py --wine WINE --exe PROGRAM
"""
import argparse
import os
import random
import socket
import subprocess
import sys
import tempfile
import time


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def wait_until_serving(port, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            with socket.create_connection(('127.0.0.1', port), timeout=1):
                return True
        except OSError:
            time.sleep(0.1)
    return False


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--wine', required=True)
    p.add_argument('--exe', required=True)
    args = p.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix='brox-') as served, tempfile.TemporaryDirectory(prefix='brox-') as work:
        data = bytes(random.Random(10000).randrange(256) for _ in range(10000))
        with open(os.path.join(served, 'data.bin'), 'wb') as f:
            f.write(data)
        port = free_port()
        server = subprocess.Popen([sys.executable, '-m', 'http.server', '--bind', '127.0.0.1', str(port)],
                                  cwd=served, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not wait_until_serving(port):
                print('the server did not start')
                return 1
            base = 'http://127.0.0.1:%d/' % port
            env = dict(os.environ, SYSUTIL_URL_BASE=base)
            run = subprocess.run([args.wine, args.exe, 'read_url'], cwd=work, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, timeout=90)
            out = run.stdout.decode(errors='replace').replace('\r\n', '\n')
            expected = 'data.bin 0\nmissing.bin 1\n'
            if out != expected:
                failures.append('output %r, expected %r' % (out, expected))
            got = open(os.path.join(work, 'data.bin'), 'rb').read() if os.path.exists(os.path.join(work, 'data.bin')) else None
            if got != data:
                failures.append('data.bin: %s' % ('missing' if got is None else '%d bytes, not the served ones' % len(got)))
            if os.path.exists(os.path.join(work, 'missing.bin')):
                failures.append('missing.bin was left')
        finally:
            server.terminate()
            server.wait(10)
    for f in failures:
        print(f)
    print('__read_url from loopback: %s' % ('FAILED' if failures else 'passed'))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
