#!/usr/bin/env python3
"""Agreement of lmbr --text's indentation with the authors' own.

For every pair of consecutive code lines of a file (blank lines, comment-only
lines and continuation lines left out) the change of level lmbr computes is
compared with the change of the author's leading width divided by the file's
usual step (the most common positive change of width between such lines).
A pair agrees when both changes are equal.

    bench/indent_agreement.py [--lmbr=PATH] [--by-file] DIR [-- LMBR-OPTIONS...]

Prints the share of agreeing pairs overall and by file type.
"""
import collections
import os
import subprocess
import sys

EXTENSIONS = ('.bas', '.cls', '.frm', '.ctl', '.pag', '.dsr', '.dob')


def width(line):
    column = 0
    for c in line:
        if c == ' ':
            column += 1
        elif c == '\t':
            column = (column // 4 + 1) * 4
        else:
            break
    return column


def code_lines(lines):
    """Indices of the lines compared: not blank, not a comment, not continuing the line before."""
    result = []
    continued = False
    for i, line in enumerate(lines):
        text = line.strip()
        was_continued = continued
        continued = text.endswith(' _') or text == '_'
        if not text or was_continued or text.startswith("'") or text[:4].upper() == 'REM ':
            continue
        result.append(i)
    return result


def usual_step(widths):
    steps = collections.Counter(b - a for a, b in zip(widths, widths[1:]) if b > a)
    return steps.most_common(1)[0][0] if steps else 4


def compare(original, ours, amount):
    lines = original.splitlines()
    out = ours.splitlines()
    if len(lines) != len(out):
        return 0, 0
    idx = code_lines(lines)
    own = [width(lines[i]) for i in idx]
    levels = [width(out[i]) // amount for i in idx]
    step = usual_step(own)
    pairs = agreed = 0
    for k in range(1, len(idx)):
        theirs = round((own[k] - own[k - 1]) / step)
        mine = levels[k] - levels[k - 1]
        pairs += 1
        agreed += theirs == mine
    return pairs, agreed


def main(argv):
    lmbr = os.path.join(os.path.dirname(__file__), '..', 'build', 'src', 'lmbr')
    by_file = False
    options = []
    if '--' in argv:
        options = argv[argv.index('--') + 1:]
        argv = argv[:argv.index('--')]
    dirs = []
    for a in argv:
        if a.startswith('--lmbr='):
            lmbr = a[7:]
        elif a == '--by-file':
            by_file = True
        else:
            dirs.append(a)
    amount = 4
    for o in options:
        if o.startswith('--indent-amount='):
            amount = int(o.split('=', 1)[1])
    files = []
    for d in dirs:
        for root, _, names in os.walk(d):
            files += [os.path.join(root, n) for n in names if n.lower().endswith(EXTENSIONS)]
    files.sort()
    total = collections.Counter()
    agreed = collections.Counter()
    for f in files:
        with open(f, 'rb') as h:
            original = h.read().decode('latin-1')
        run = subprocess.run([lmbr, '--text'] + options + [f], capture_output=True)
        p, a = compare(original, run.stdout.decode('latin-1'), amount)
        kind = 'form-like' if f.lower().endswith(('.frm', '.ctl', '.pag', '.dsr', '.dob')) else os.path.splitext(f)[1].lower()
        for key in ('all', kind):
            total[key] += p
            agreed[key] += a
        if by_file:
            print('%6.1f%% %6d  %s' % (100.0 * a / p if p else 100.0, p, f))
    for key in ['all'] + sorted(k for k in total if k != 'all'):
        print('%-10s %6.2f%% of %d line pairs' % (key, 100.0 * agreed[key] / total[key] if total[key] else 0, total[key]))


if __name__ == '__main__':
    main(sys.argv[1:])
