"""What the table-driven generators of the build share: the command line
(--table and one option an output) and the writing of each output."""
import argparse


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
