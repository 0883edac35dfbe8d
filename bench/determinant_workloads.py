#!/usr/bin/env python3
"""Times the program on the peers' determinant workloads, built exactly as the peers' README
defines them, and checks each result, computed here independently:

  W5:n   the determinant of an n x n integer matrix with entries of up to 10 digits;
  W6:n   the determinant of an n x n matrix of dense trivariate polynomials of degree 2;
  W10:n  the determinant of an n x n matrix over Z/1000003;
  INV:n  the inverse of the n x n integer matrix of W5 with entries in [-99, 99].

usage: determinant_workloads.py [--program build/zandrel] [--timeout S] W5:100 W10:250 ..."""
import sys
from fractions import Fraction

from peer_workloads import CHECK_MODULUS, dense_trivariate, main, s, timed, u

P10 = 1000003


def literal(rows):
    """A dense array literal, by rows, on one line."""
    return '[' + ', '.join('[' + ', '.join(str(x) for x in row) + ']' for row in rows) + ']'


def assigned(name, rows):
    """Statements that declare the array and fill it row by row (a literal holds fewer elements
    than a 250 x 250 matrix)."""
    n = len(rows)
    text = f'Array {name}[{n},{n}];\n'
    return text + ''.join(f'[{name}[{i + 1},]] := {literal([row])}:\n' for i, row in enumerate(rows))


def det_mod(rows, p):
    """The determinant modulo a prime p by Gaussian elimination."""
    a = [[x % p for x in row] for row in rows]
    n, det = len(a), 1
    for k in range(n):
        pivot = next((i for i in range(k, n) if a[i][k]), None)
        if pivot is None:
            return 0
        if pivot != k:
            a[k], a[pivot] = a[pivot], a[k]
            det = -det
        det = det * a[k][k] % p
        inverse = pow(a[k][k], p - 2, p)
        for i in range(k + 1, n):
            f = a[i][k] * inverse % p
            if f:
                a[i] = [(x - f * y) % p for x, y in zip(a[i], a[k])]
    return det % p


def integer_det(rows):
    """The exact determinant by fraction-free elimination (Bareiss)."""
    a = [list(row) for row in rows]
    n, sign, previous = len(a), 1, 1
    for k in range(n - 1):
        pivot = next((i for i in range(k, n) if a[i][k]), None)
        if pivot is None:
            return 0
        if pivot != k:
            a[k], a[pivot] = a[pivot], a[k]
            sign = -sign
        for i in range(k + 1, n):
            for j in range(k + 1, n):
                a[i][j] = (a[i][j] * a[k][k] - a[i][k] * a[k][j]) // previous
        previous = a[k][k]
    return sign * a[n - 1][n - 1]


def value_check(expected, modulus=None):
    def verify(out):
        value = int(out.replace(' ', ''))
        return (value % modulus if modulus else value) == expected
    return verify


def w5_rows(n, bound):
    return [[s(500000 + i * n + j, bound) for j in range(n)] for i in range(n)]


def w5(n):
    rows = w5_rows(n, 5 * 10**9)
    setup = assigned('a', rows)
    expected = det_mod(rows, CHECK_MODULUS)
    return timed(setup, 'd := Det[a]:', 'd;\n'), f'det mod 1e9+7 = {expected}', value_check(expected, CHECK_MODULUS)


def w6(n):
    setup = '&J\nz\n&J\ny\n&J\nx\n'
    entries = [[dense_trivariate(2, 600000 + (i * n + j) * 10, 9) for j in range(n)] for i in range(n)]
    setup += 'Array a[%d,%d];\n' % (n, n)
    setup += ''.join(f'a[{i + 1},{j + 1}] := {entries[i][j]}:\n' for i in range(n) for j in range(n))
    # det(1, 2, 3) is the determinant of the matrix evaluated there.
    point = {'x': 1, 'y': 2, 'z': 3}
    evaluated = [[eval(entries[i][j].replace('^', '**'), {}, point) for j in range(n)] for i in range(n)]
    expected = det_mod(evaluated, CHECK_MODULUS)
    return (timed(setup, 'd := Det[a]:', 'd#(x = 1, y = 2, z = 3);\n'), f'det(1,2,3) mod 1e9+7 = {expected}',
            value_check(expected, CHECK_MODULUS))


def w10(n):
    rows = [[u(1000000 + i * n + j) % P10 for j in range(n)] for i in range(n)]
    setup = f'&(p = {P10})\n' + assigned('a', rows)
    expected = det_mod(rows, P10)
    return timed(setup, 'd := Det[a]:', 'd;\n'), f'det = {expected}', value_check(expected, P10)


def inv(n):
    rows = w5_rows(n, 99)
    setup = assigned('a', rows)
    # The inverse's entries are cofactors over the determinant: its first column sums to the
    # determinant of the matrix whose first row is replaced by ones, over the determinant.
    ones = [[1] * n] + rows[1:]
    expected = Fraction(integer_det(ones), integer_det(rows))
    check = 'Sigma<i = 1, %d>(b[i, 1]);\n' % n

    def verify(out):
        try:
            return Fraction(out.replace(' ', '').split(';')[0]) == expected
        except ValueError:
            return False
    return timed(setup, '[b] := [a]^-1:', check), f'column 1 of the inverse sums to {expected}', verify


WORKLOADS = {'W5': w5, 'W6': w6, 'W10': w10, 'INV': inv}


if __name__ == '__main__':
    sys.exit(main(WORKLOADS))
