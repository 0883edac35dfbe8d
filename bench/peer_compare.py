#!/usr/bin/env python3
"""Times the program and the peers on the gcd workloads W2, W3 and W4 in one run, so that the
ratios compare times taken on the same machine at the same time.

usage: peer_compare.py [--program build/zandrel] [--peers flint,pari] [--repeats N] [--timeout S] W2 W3 W4
Our time of each size is the median of N sessions of peer_workloads.py (each checked against the
README's figures); each peer runs its whole workload once through /work/shared/peers/run_peer.sh
and reports the median of its own repetitions. Prints one row per size: our seconds, each peer's, and our time over the
best peer's."""
import argparse
import os
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer_workloads  # noqa: E402

PEER_RUNNER = '/work/shared/peers/run_peer.sh'
SIZES = {'W2': [250, 1000, 4000], 'W3': [6, 8, 10, 20], 'W4': [50, 100, 200, 400]}
# The peers name a size by these patterns (W2 by the common factor's degree).
RESULT_SIZE = {'W2': r'W2_ugcd_deg\d+_common(\d+)', 'W3': r'W3_mgcd_d(\d+)', 'W4': r'W4_ratsum_N(\d+)'}


def ours(program, workload, size, timeout, repeats):
    text, _, verify, *_ = peer_workloads.WORKLOADS[workload](size)
    seconds, ok = [], True
    for _ in range(repeats):
        output = peer_workloads.run(program, text, timeout)
        times = [float(t) for t in re.findall(r'Elapsed time:\s+([0-9.]+)', output)]
        ok &= verify(peer_workloads.last_value(output))
        seconds.append(times[1] if len(times) > 1 else float('nan'))
    return statistics.median(seconds), ok


def peer(name, workload, timeout):
    """Medians by size; sizes the peer did not finish are missing."""
    done = subprocess.run([PEER_RUNNER, name, workload, str(int(timeout))], capture_output=True, text=True)
    medians = {}
    for line in done.stdout.splitlines():
        match = re.search(RESULT_SIZE[workload] + r'\s+median_s=([0-9.eE+-]+)', line)
        if match:
            medians[int(match.group(1))] = float(match.group(2))
    return medians


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--program', default='build/zandrel')
    parser.add_argument('--peers', default='flint')
    parser.add_argument('--repeats', type=int, default=3)
    parser.add_argument('--timeout', type=float, default=300)
    parser.add_argument('workloads', nargs='+')
    args = parser.parse_args()
    peers = args.peers.split(',')
    print(f'{"case":10s} {"ours":>9s} ' + ' '.join(f'{p:>9s}' for p in peers) + f' {"ratio":>7s}  check')
    status = 0
    for workload in args.workloads:
        results = {p: peer(p, workload, args.timeout) for p in peers}
        for size in SIZES[workload]:
            seconds, ok = ours(args.program, workload, size, args.timeout, args.repeats)
            status |= not ok
            theirs = [results[p].get(size) for p in peers]
            known = [t for t in theirs if t is not None]
            best = min(known) if known else None
            ratio = f'{seconds / best:7.2f}' if best else '      -'
            cells = ' '.join(f'{t:9.4f}' if t is not None else '        -' for t in theirs)
            print(f'{workload}:{size:<7d} {seconds:9.4f} {cells} {ratio}  {"ok" if ok else "FAILED"}')
    return status


if __name__ == '__main__':
    sys.exit(main())
