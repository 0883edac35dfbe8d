#!/usr/bin/env python3
"""Times the program on array workloads and checks each result by the sum of its elements,
computed here independently:

  G:n   an n x n array built by a generator, then displayed (both statements timed);
  P:n   the product of two n x n matrices over Z/1000003;
  Z:n   the product of two n x n integer matrices with 10-digit entries;
  A:n   A^100 for an n x n matrix over Z/1000003, by repeated squaring.

usage: array_workloads.py [--program build/zandrel] [--timeout S] G:250 P:250 Z:250 A:100"""
import sys

from peer_workloads import main

P = 1000003


def entry_a(i, j):
    return (i * 37 + j * 91 + 11) ** 3


def entry_b(i, j):
    return (i * 53 + j * 17 + 5) ** 3


def entry_z(i, j):
    return 100003 * i * j + 7919 * i + 104729 * j + 10**9 - (i + j) * 10**7


def checked(text, check, expected, timed_count, modulus=None):
    """The session with the check statement appended, and the check of its value (residues are
    shown in the symmetric range)."""
    def verify(out):
        value = int(out.replace(' ', ''))
        return (value % modulus if modulus else value) == expected
    return text + check + ';\n', f'{check} = {expected}', verify, timed_count


def generator(name, n, body):
    return f'[{name}] := [<i = 1, {n}><j = 1, {n}> {body}]:\n'


def matrix(entry, n):
    return [[entry(i + 1, j + 1) for j in range(n)] for i in range(n)]


def product_sum(a, b, n):
    """The sum of the elements of a*b: the column sums of a against the row sums of b."""
    return sum(sum(a[i][k] for i in range(n)) * sum(b[k]) for k in range(n))


def power_sum_mod(a, e, n):
    """The sum of the elements of a^e mod P: the all-ones vector multiplied e times."""
    v = [1] * n
    for _ in range(e):
        v = [sum(a[i][k] * v[k] for k in range(n)) % P for i in range(n)]
    return sum(v) % P


def g(n):
    text = '&t\n' + generator('a', n, f'i*{n} + j') + '[a];\n&t\n'
    expected = sum(i * n + j for i in range(1, n + 1) for j in range(1, n + 1))
    return checked(text, 'Sum[a]', expected, 2)


def p(n):
    text = f'&(p = {P})\n' + generator('a', n, '(i*37 + j*91 + 11)^3') + generator('b', n, '(i*53 + j*17 + 5)^3')
    text += '&t\n[c] := [a]*[b]:\n&t\n'
    a = [[x % P for x in row] for row in matrix(entry_a, n)]
    b = [[x % P for x in row] for row in matrix(entry_b, n)]
    return checked(text, 'Sum[c]', product_sum(a, b, n) % P, 1, P)


def z(n):
    body = '100003*i*j + 7919*i + 104729*j + 10^9 - (i + j)*10^7'
    text = generator('a', n, body) + generator('b', n, body) + '&t\n[c] := [a]*[b]:\n&t\n'
    a = matrix(entry_z, n)
    return checked(text, 'Sum[c]', product_sum(a, a, n), 1)


def a(n):
    text = f'&(p = {P})\n' + generator('a', n, '(i*37 + j*91 + 11)^3') + '&t\n[c] := [a]^100:\n&t\n'
    m = [[x % P for x in row] for row in matrix(entry_a, n)]
    return checked(text, 'Sum[c]', power_sum_mod(m, 100, n), 1, P)


WORKLOADS = {'G': g, 'P': p, 'Z': z, 'A': a}


if __name__ == '__main__':
    sys.exit(main(WORKLOADS))
