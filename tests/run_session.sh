#!/usr/bin/env bash
# Runs one session test: NAME.in is fed on standard input to the program, started in a scratch
# working directory (holding a copy of NAME.dir/ when that exists), and its standard output is
# compared with NAME.out. NAME.env, when present, holds VARIABLE=value lines for the program's
# environment, in which @SCRATCH@ stands for the scratch directory. NAME.ulimit, when present,
# holds a limit of virtual memory in KiB for the program (such a test is skipped, with status 77,
# under the sanitizers, whose shadow memory needs more). The banner (everything up to
# " initializing...") is dropped and the figures of " Elapsed time: " lines are masked, so that
# the expected output is stable.
set -u
program=$1
base=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
[ -d "$base.dir" ] && cp -R "$base.dir/." "$scratch/"

environment=()
if [ -f "$base.env" ]; then
  while IFS= read -r assignment; do
    [ -n "$assignment" ] && environment+=("${assignment//@SCRATCH@/$scratch}")
  done < "$base.env"
fi

limit=unlimited
if [ -f "$base.ulimit" ]; then
  if [ -n "${ZANDREL_SANITIZED:-}" ]; then
    echo "session test $(basename "$base"): skipped under the sanitizers"
    exit 77
  fi
  limit=$(cat "$base.ulimit")
fi

(cd "$scratch" && ulimit -v "$limit" && env "${environment[@]}" timeout 60 "$program" < "$base.in" > "$scratch/raw.out")
status=$?

sed -e '1,/^ initializing\.\.\.$/d' \
    -e '/ Elapsed time: /s/[0-9]/9/g' "$scratch/raw.out" > "$scratch/actual.out"

if ! diff -u "$base.out" "$scratch/actual.out"; then
  echo "session test $(basename "$base"): output differs (- expected, + actual)"
  exit 1
fi
if [ $status -ne 0 ]; then
  echo "session test $(basename "$base"): program exited with status $status"
  exit 1
fi
