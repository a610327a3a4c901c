"""What the table-driven generators of the build share: the command line
(--table and one option an output), the reading of the table's lines and
the writing of each output."""
import argparse
import sys


def write(path, text):
    with open(path, 'w', encoding='ascii') as f:
        f.write(text)


def generate(doc, read_table, table_name, outputs):
    """Reads --table with read_table and writes each output: `outputs` maps
    an option name to a function of (rows, table_name) giving its text."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument('--table', required=True)
    for option in outputs:
        parser.add_argument('--' + option, required=True)
    args = parser.parse_args()
    rows = read_table(args.table)
    for option, text in outputs.items():
        write(getattr(args, option), text(rows, table_name))


def lines(path, count, expected):
    """The table's lines of words, each as (where, words), skipping empty
    and comment lines; a line of another length than `count` ends the run
    with `expected` in the message. Names listed twice end it too."""
    seen = set()
    with open(path, encoding='ascii') as f:
        for number, raw in enumerate(f, 1):
            words = raw.split()
            if not words or words[0].startswith('#'):
                continue
            where = f'{path}:{number}'
            if len(words) != count:
                sys.exit(f'{where}: expected "{expected}"')
            if words[0] in seen:
                sys.exit(f'{where}: {words[0]} listed twice')
            seen.add(words[0])
            yield where, words
