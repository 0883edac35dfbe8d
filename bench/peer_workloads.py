#!/usr/bin/env python3
"""Times the program on the peers' gcd workloads W2 (univariate gcd over Z), W3 (trivariate gcd
over Z) and W4 (the sum of 1/(x + k y) over Q(x, y)), and the factorisation W9 over GF(92000099), built exactly as the peers' README defines
them, and checks each result against the figures given there.

usage: peer_workloads.py [--program build/zandrel] [--timeout S] W2:250 W3:6 W4:50 W9:500 ...
Prints one line per workload: its name, the seconds of the timed statement, and the check."""
import argparse
import os
import re
import subprocess
import sys
import tempfile

P61 = 2**61 - 1
CHECK_MODULUS = 10**9 + 7


def u(k):
    return (1234567890123456789 * k**3 + 987654321 * k + 1) % P61


def s(k, bound):
    return u(k) % (2 * bound + 1) - bound


def triples(d):
    return [(a, b, c) for a in range(d + 1) for b in range(d - a + 1) for c in range(d - a - b + 1)]


def polynomial(terms):
    parts = []
    for coefficient, monomial in terms:
        if coefficient == 0:
            continue
        powers = '*'.join(f'{v}^{e}' for v, e in monomial if e > 0)
        parts.append(f'({coefficient})' + ('*' + powers if powers else ''))
    return '+'.join(parts) or '0'


def dense_trivariate(d, offset, bound):
    t = triples(d)
    return polynomial([(s(offset + i, bound), [('x', a), ('y', b), ('z', c)]) for i, (a, b, c) in enumerate(t)])


def timed(setup, statement, check):
    return setup + '&t\n' + statement + '\n&t\n' + check


def w2(size):
    def coefficients(offset):
        return polynomial([(s(offset + i, 5 * 10**9), [('x', i)]) for i in range(size + 1)])
    setup = f'&J\nx\nc := {coefficients(200000)}:\na := {coefficients(210000)}:\nb := {coefficients(220000)}:\n'
    setup += 'f := c*a:\ng := c*b:\n'
    # The gcd is c made positive: the README's c may have a negative leading coefficient.
    return timed(setup, 'h := GCD(f, g):', 'Equal(h, c) + Equalneg(h, c);\n'), 'result is +-c', lambda out: out == '1'


def w3(d):
    setup = '&J\nz\n&J\ny\n&J\nx\n'
    setup += f'f := {dense_trivariate(d, 300000, 9)}:\ng := {dense_trivariate(d, 310000, 9)}:\n'
    setup += f'h := {dense_trivariate(d, 320000, 9)}:\nfg := f*g:\nfh := f*h:\n'
    check = 'Equal(r, f) + Equalneg(r, f);\n'
    return timed(setup, 'r := GCD(fg, fh):', check), 'result is +-f', lambda out: out == '1'


W4_CHECKS = {50: 62311669, 100: 410874080, 200: 132246059, 400: 128562413}


def w4(n):
    setup = '&J\nx\n&J\ny\ns := 0:\n'
    statement = f'for k = 1 to {n} do s := s + 1/(x + k*y) od:'
    # The denominator is primitive with a positive leading coefficient, so its coefficient of
    # x^n is 1 as the check assumes.
    check = 'Numer(s)#(x = 1, y = 1);\n'
    expected = W4_CHECKS.get(n)

    def verify(out):
        value = int(out.replace(' ', ''))
        return expected is None or value % CHECK_MODULUS == expected
    return timed(setup, statement, check), f'numerator(1,1) mod 1e9+7 = {expected}', verify


W9_PRIME = 92000099
W9_DEGREES = {500: [1, 18, 25, 29, 60, 64, 303], 1000: [2, 2, 6, 10, 15, 438, 527]}


def w9(degree):
    terms = [(1, [('x', degree)])] + [(u(900000 + i) % W9_PRIME, [('x', i)]) for i in range(degree)]
    setup = f'&J\nx\n&(p = {W9_PRIME})\nf := {polynomial(terms)}:\n'
    # The squared differences between the factors' degrees, in the order of the array, and the
    # expected ones (small numbers, unchanged by the modulus): 0 when all agree.
    expected = W9_DEGREES[degree]
    check = f'e := (Cols [r] - {len(expected)})^2:\n'
    check += ''.join(f'e := e + (Deg(r[1, {j + 1}]) - {d})^2:\n' for j, d in enumerate(expected))
    check += 'e;\n'

    def verify(out):
        return out == '0'
    return timed(setup, 'Factor(f, [r]):', check), f'factor degrees {expected}', verify


WORKLOADS = {'W2': w2, 'W3': w3, 'W4': w4, 'W9': w9}


def run(program, text, timeout):
    with tempfile.TemporaryDirectory() as scratch:
        done = subprocess.run([os.path.abspath(program)], input=text, capture_output=True, text=True,
                              timeout=timeout, cwd=scratch)
    return done.stdout


def last_value(output):
    """The value printed by the final statement: the text between its prompt and the next one."""
    chunks = [c.strip() for c in output.split('>')]
    values = [c for c in chunks if c and not c.startswith('bye') and 'Elapsed' not in c and 'Timing' not in c]
    return re.sub(r'\s+', ' ', values[-1]) if values else ''


def main(workloads=WORKLOADS):
    """Runs the cases named on the command line. A workload gives the session's text, a
    description of its check, the check on the final statement's value, and optionally the number
    of timed statements (one by default) whose times add up."""
    parser = argparse.ArgumentParser()
    parser.add_argument('--program', default='build/zandrel')
    parser.add_argument('--timeout', type=float, default=600)
    parser.add_argument('cases', nargs='+')
    args = parser.parse_args()
    status = 0
    for case in args.cases:
        name, size = case.split(':')
        text, description, verify, *timed = workloads[name](int(size))
        try:
            output = run(args.program, text, args.timeout)
        except subprocess.TimeoutExpired:
            print(f'{case:10s} timeout after {args.timeout:.0f} s')
            status = 1
            continue
        times = [float(t) for t in re.findall(r'Elapsed time:\s+([0-9.]+)', output)]
        timed_count = timed[0] if timed else 1
        # times[0] is the switch itself
        seconds = sum(times[1:1 + timed_count]) if len(times) > timed_count else float('nan')
        ok = verify(last_value(output))
        status |= not ok
        print(f'{case:10s} {seconds:10.3f} s   check ({description}): {"ok" if ok else "FAILED"}')
    return status


if __name__ == '__main__':
    sys.exit(main())
