#!/usr/bin/env python3
"""Runs check-coroutines on bad_examples.cpp and good_examples.cpp beside this file.
Each bad line carries `// expect: FORM[; FORM]`; every FORM must match one reported
message of that line (backticks ignored), and nothing else may be reported, in either
file. Usage: check_examples.py PATH/TO/check-coroutines"""
import pathlib
import re
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
EXPECT = re.compile(r'//\s*expect:\s*(.+?)\s*$')


def reported(script, path):
    run = subprocess.run([sys.executable, str(script), str(path)], capture_output=True, text=True)
    if run.stderr:
        sys.exit(f'{script} failed on {path}:\n{run.stderr}')
    found = {}
    for line in run.stdout.splitlines():
        m = re.match(r'(.*):(\d+): (.*)$', line)
        if not m or pathlib.Path(m.group(1)).resolve() != path:
            sys.exit(f'unexpected output line: {line}')
        found.setdefault(int(m.group(2)), []).append(m.group(3).replace('`', ''))
    return run.returncode, found


def expected(path):
    forms = {}
    for number, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
        m = EXPECT.search(line)
        if m:
            forms[number] = [f.strip() for f in m.group(1).split(';')]
    return forms


def compare(path, want, got):
    errors = []
    for line in sorted(set(want) | set(got)):
        messages = list(got.get(line, []))
        for form in want.get(line, []):
            hits = [m for m in messages if form in m]
            if len(hits) != 1:
                errors.append(f'{path.name}:{line}: expected one report of "{form}", got {hits or "none"}')
            for hit in hits:
                messages.remove(hit)
        errors += [f'{path.name}:{line}: unexpected report: {m}' for m in messages]
    return errors


def main(script):
    errors = []
    bad, good = HERE / 'bad_examples.cpp', HERE / 'good_examples.cpp'
    want = expected(bad)
    if not want:
        errors.append('bad_examples.cpp marks no line with "expect:"')
    status, got = reported(script, bad)
    if status != 1:
        errors.append(f'exit status {status} on bad_examples.cpp, expected 1')
    errors += compare(bad, want, got)
    status, got = reported(script, good)
    if status != 0:
        errors.append(f'exit status {status} on good_examples.cpp, expected 0')
    errors += compare(good, expected(good), got)
    print('\n'.join(errors) if errors else f'{sum(map(len, want.values()))} bad forms reported, no good one')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(pathlib.Path(sys.argv[1])))
