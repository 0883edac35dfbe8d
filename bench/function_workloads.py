#!/usr/bin/env python3
"""Times the program on user-function workloads and checks each result, computed here
independently:

  C:n   n calls of a one-line function from a loop (the sum of their values);
  F:n   the naive recursive Fibonacci number F(n);
  D:n   a recursion n calls deep.

usage: function_workloads.py [--program build/zandrel] [--timeout S] C:100000 F:25 D:10000"""
import sys

from peer_workloads import main


def c(n):
    text = 'Function One(k) = k + 1.\ns := 0;\n&t\nfor i = 1 to %d do s := s + One(i) od;\n&t\n' % n
    return text + 's;\n', f's = {n * (n + 1) // 2 + n}', lambda out: int(out.replace(' ', '')) == n * (n + 1) // 2 + n


def fibonacci(n):
    a, b = 0, 1
    for _ in range(n):
        a, b = b, a + b
    return a


def f(n):
    text = 'Function Fib(k) = if k < 2 then k else Fib(k - 1) + Fib(k - 2) fi.\n&t\nr := Fib(%d):\n&t\n' % n
    return text + 'r;\n', f'Fib({n}) = {fibonacci(n)}', lambda out: int(out.replace(' ', '')) == fibonacci(n)


def d(n):
    text = 'Function Deep(k) = if k = 0 then 0 else Deep(k - 1) + 1 fi.\n&t\nr := Deep(%d):\n&t\n' % n
    return text + 'r;\n', f'Deep({n}) = {n}', lambda out: int(out.replace(' ', '')) == n


WORKLOADS = {'C': c, 'F': f, 'D': d}


if __name__ == '__main__':
    sys.exit(main(WORKLOADS))
