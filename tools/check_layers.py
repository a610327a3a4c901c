#!/usr/bin/env python3
"""Holds the library's includes to its layers (layers.txt).

  check_layers.py [--root DIR]

A file belongs to the layer whose folder holds it (the deepest one). Each of
its `#include "..."` lines must name a file of its own folder by its bare
name, a file of include/ (the exported interface), or a public header of a
layer listed before its own, by the header's path from the top of the tree;
the layer's brox_layer(... USES ...) in its CMakeLists.txt must name that
layer. Anything else is reported, one line per include, and the exit code is 1.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = ('.cpp', '.h', '.c', '.S', '.inc', '.rc')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LAYER_CALL = re.compile(r'brox_layer\(\s*(\S+)(.*?)\)', re.S)
KEYWORDS = {'SOURCES', 'USES', 'SYSTEM', 'EXPORTS'}


class Layer:
    def __init__(self, rank, folder, headers):
        self.rank = rank
        self.folder = folder
        self.headers = set(headers)
        self.target = None
        self.uses = set()


def read_layers(root):
    layers = []
    with open(os.path.join(root, 'layers.txt')) as f:
        for line in f:
            if line.strip() and not line.startswith('#'):
                folder, *headers = line.split()
                layers.append(Layer(len(layers), folder, headers))
    return layers


def read_layer_calls(root, layers):
    """Each layer's target and the targets its brox_layer call USES."""
    for layer in layers:
        path = os.path.join(root, layer.folder, 'CMakeLists.txt')
        text = open(path).read() if os.path.exists(path) else ''
        m = LAYER_CALL.search(text)
        if not m:
            continue
        layer.target = m.group(1)
        words = re.sub(r'#[^\n]*', '', m.group(2)).split()
        in_uses = False
        for word in words:
            if word in KEYWORDS:
                in_uses = word == 'USES'
            elif in_uses:
                layer.uses.add(word)


def layer_of(path, layers):
    """The layer whose folder holds path (a path from the top), or None."""
    best = None
    for layer in layers:
        if path.startswith(layer.folder + '/') and (best is None or len(layer.folder) > len(best.folder)):
            best = layer
    return best


def check(root):
    layers = read_layers(root)
    read_layer_calls(root, layers)
    problems = []
    for layer in layers:
        top = os.path.join(root, layer.folder)
        for directory, subfolders, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root)
                if layer_of(path, layers) is not layer:
                    continue  # a deeper layer's file
                with open(os.path.join(root, path), encoding='latin-1') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            problem = judge(root, layers, layer, path, m.group(1))
                            if problem:
                                problems.append(f'{path}:{number}: "{m.group(1)}": {problem}')
    return problems


def judge(root, layers, layer, path, included):
    if '..' in included.split('/'):
        return 'reaches across folders with "..": name the header by its path from the top'
    here = os.path.dirname(path)
    if os.path.exists(os.path.join(root, here, included)):
        if '/' in included:
            return 'a file of this folder is included by its bare name'
        return None
    if included.startswith('include/'):
        return None
    if not os.path.exists(os.path.join(root, included)):
        return None  # generated in the build tree (the compiler finds it or fails)
    other = layer_of(included, layers)
    if other is None:
        return 'is not in any layer of layers.txt'
    if other is layer:
        return 'a file of this folder is included by its bare name'
    if other.rank > layer.rank:
        return f'points up: {other.folder} comes after {layer.folder} in layers.txt'
    if os.path.basename(included) not in other.headers or os.path.dirname(included) != other.folder:
        return f'is private to {other.folder} (its public headers: {" ".join(sorted(other.headers)) or "none"})'
    if other.target and other.target not in layer.uses:
        return f'{layer.folder}/CMakeLists.txt does not list {other.target} under USES'
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems = check(args.root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f'layers: {len(problems)} include(s) break the order of layers.txt', file=sys.stderr)
        sys.exit(1)
    print('layers: every include keeps to layers.txt')


if __name__ == '__main__':
    main()
