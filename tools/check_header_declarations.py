#!/usr/bin/env python3
"""Every function the exported headers declare is an export of the DLL.

Compiles one C file that includes every header of include/, lists the
functions it declares (gcc's -aux-info), then links a program that takes the
address of each one against the DLL's import library: a name the DLL does not
export (or exports under another calling convention) fails the link.

    check_header_declarations.py --cc i686-w64-mingw32-gcc --include include \
        --lib-dir build/lib --work build/header_declarations
"""
import argparse
import os
import re
import subprocess
import sys

# /* path:line:NC */ extern int name (int);   (C: a declaration, F: a definition)
AUX_LINE = re.compile(r'/\* (\S+):(\d+):[NOI]([CF]) \*/ (.*)')
# The declared name: the first identifier followed by a parameter list, not by (*
DECLARED_NAME = re.compile(r'(\w+) \((?!\*)')


def headers_of(include):
    found = []
    for folder, _, files in os.walk(include):
        for leaf in files:
            if leaf.endswith('.h'):
                found.append(os.path.relpath(os.path.join(folder, leaf), include).replace(os.sep, '/'))
    return sorted(found)


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--cc', required=True)
    parser.add_argument('--include', required=True)
    parser.add_argument('--lib-dir', required=True)
    parser.add_argument('--work', required=True)
    args = parser.parse_args()
    include = os.path.abspath(args.include)
    os.makedirs(args.work, exist_ok=True)

    inclusions = ''.join('#include <%s>\n' % header for header in headers_of(include))
    every_header = os.path.join(args.work, 'every_header.c')
    with open(every_header, 'w') as out:
        out.write(inclusions)
    aux = os.path.join(args.work, 'declarations.txt')
    status, output = run([args.cc, '-nostdinc', '-I', include, '-c', every_header, '-aux-info', aux,
                          '-o', os.path.join(args.work, 'every_header.o')])
    if status:
        print(output)
        print('the exported headers do not compile together')
        return 1

    names = set()
    with open(aux) as lines:
        for line in lines:
            m = AUX_LINE.match(line)
            if not m or m.group(3) != 'C' or not os.path.abspath(m.group(1)).startswith(include + os.sep):
                continue
            name = DECLARED_NAME.search(m.group(4))
            if name:
                names.add(name.group(1))
    if not names:
        print('no declarations found in %s' % aux)
        return 1

    program = os.path.join(args.work, 'references.c')
    with open(program, 'w') as out:
        out.write(inclusions)
        out.write('typedef void (*any_function)(void);\n')
        out.write('any_function const referenced[] = {\n')
        out.writelines('    (any_function)%s,\n' % name for name in sorted(names))
        out.write('};\nint main(void) { return referenced[0] == 0; }\n')
    lib = args.lib_dir
    status, output = run([args.cc, '-nostdinc', '-I', include, program, '-nostdlib', '-Wl,-e,_BROXStartup',
                          os.path.join(lib, 'libbrox_program_start_console.a'), '-L' + lib, '-lgcc', '-lbroxlibc',
                          '-lkernel32', '-luser32', '-lgcc', '-o', os.path.join(args.work, 'references.exe')])
    missing = sorted(set(re.findall(r"undefined reference to `([^']+)'", output)))
    for name in missing:
        print('declared but not exported: %s' % name)
    if status:
        if not missing:
            print(output)
        return 1
    print('%d functions declared in include/, every one exported' % len(names))
    return 0


if __name__ == '__main__':
    sys.exit(main())
