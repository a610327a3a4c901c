#!/usr/bin/env python3
"""Reads the text jobs the text_printing program tests kept (its argument:
their folder) with ghostscript: the text ps2ascii finds on each page, and
the ink of pages rendered at 300 dpi."""
import os
import subprocess
import sys
import tempfile

JOBS = sys.argv[1]
failures = []


def check(condition, what):
    print(('ok   ' if condition else 'FAIL ') + what)
    if not condition:
        failures.append(what)


def job(name):
    return os.path.join(JOBS, name + '.ps')


def page_texts(name):
    """What ghostscript's text device reads, page by page. Wine's driver
    names the blank of its monospaced font's glyphs uni00A0, which comes
    out as a no-break space."""
    texts = []
    for n in range(1, pages(name) + 1):
        result = subprocess.run(['gs', '-q', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-sDEVICE=txtwrite',
                                 '-dFirstPage=%d' % n, '-dLastPage=%d' % n, '-sOutputFile=-', job(name)],
                                check=True, capture_output=True)
        texts.append(result.stdout.decode('utf-8').replace('\u00a0', ' '))
    return texts


def pages(name):
    with open(job(name), 'rb') as f:
        data = f.read().decode('latin-1')
    at = data.find('%%Pages: ')
    while at >= 0 and not data[at + 9].isdigit():
        at = data.find('%%Pages: ', at + 9)
    return int(data[at + 9:].split()[0]) if at >= 0 else -1


WIDTH, HEIGHT = 2550, 3300  # a letter page at 300 dpi


def rendered(name):
    """The job's pages at 300 dpi: the grey bytes of each, row after row."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, 'page%d.pgm')
        subprocess.run(['gs', '-q', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-r300', '-sDEVICE=pgmraw',
                        '-sOutputFile=' + out, job(name)], check=True, stdout=subprocess.DEVNULL)
        result = []
        n = 1
        while os.path.exists(out % n):
            with open(out % n, 'rb') as f:
                result.append(f.read()[-WIDTH * HEIGHT:])
            n += 1
        return result


def inked(pixels, first_row, last_row):
    return any(v < 128 for v in pixels[first_row * WIDTH:last_row * WIDTH])


def lines(text):
    return [line.strip() for line in text.splitlines() if line.strip()]


def whole_text(name):
    words = subprocess.run(['ps2ascii', job(name)], check=True, capture_output=True).stdout.decode('utf-8')
    return words.replace('\u00a0', ' ')


# A 3,000-character line is one line, not wrapped (what lies beyond the
# page's edge is in the job but off the page); the next line follows.
long_text = lines(whole_text('long_printf'))
check(len(long_text) == 2, 'the long text makes two lines')
check(long_text and long_text[0] == 'BEGIN' + 'x' * 2992 + 'END', 'the first line holds all 3,000 characters')
long_page = rendered('long_printf')
check(len(long_page) == 1 and inked(long_page[0], 0, 200), 'the line is at the top of the page')
check(long_text[1:] == ['after 3000 characters'], 'the second line is "after 3000 characters"')

# 300 lines in order, each page full but the last.
three = page_texts('three_hundred_lines')
numbers = [int(line.split()[1]) for page in three for line in lines(page)]
check(numbers == list(range(1, 301)), 'lines 1 to 300 in order')
per_page = len(lines(three[0]))
check(all(len(lines(page)) == per_page for page in three[:-1]), 'every page but the last holds %d lines' % per_page)

# A form feed first: an empty first page.
feed = page_texts('form_feed_first')
check(len(feed) == 2 and lines(feed[0]) == [], 'the first page is empty')
check(len(feed) == 2 and lines(feed[1]) == ['on the second page'], 'the second page has the text')
feed_pages = rendered('form_feed_first')
check(len(feed_pages) == 2 and not inked(feed_pages[0], 0, HEIGHT), 'no ink on the first page')
# ... at the top of the second page, as the first line of a page is.
check(len(feed_pages) == 2 and inked(feed_pages[1], 0, 200) and not inked(feed_pages[1], 300, HEIGHT),
      'the text after the form feed is at the top of its page')
crlf_pages = rendered('crlf')

# CR LF prints as LF does: the same text and the same ink.
check(lines(whole_text('crlf')) == ['first line', 'second line', 'fourth line'], 'the CR LF job reads as three lines')
check(whole_text('crlf') == whole_text('lf'), 'CR LF and LF give the same text')
check(crlf_pages == rendered('lf'), 'CR LF and LF give the same pages')

# A full page and then an empty line: one page; then a character: the
# character alone on the second page.
check(pages('full_page_and_empty_line') == 1, 'an empty line at the bottom starts no page')
second = page_texts('full_page_and_a_character')
check(len(second) == 2 and lines(second[1]) == ['z'], 'the character that would not fit is on a new page')
check(len(second) == 2 and len(lines(second[0])) == per_page, 'the full page holds %d lines' % per_page)

# The Fortran unit's records, one a line.
check(lines(whole_text('fortran_unit')) == ['FIRST RECORD', 'SECOND RECORD'], "the unit's two records")
check(lines(whole_text('fortran_unit_close_all')) == ['HI'], 'the record before the REWIND, and nothing from it')

if failures:
    print('%d checks failed' % len(failures))
    sys.exit(1)
