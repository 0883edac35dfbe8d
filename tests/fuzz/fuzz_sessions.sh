#!/usr/bin/env bash
# fuzz_sessions.sh BUILD_DIR
#
# The structured session fuzzer: generates console sessions from consecutive seeds
# (BUILD_DIR/generate_session), runs each against the sanitizer build BUILD_DIR/zandrel
# (classify_session.sh) and collects the sessions that show a defect. Each distinct defect (by
# its key) gets a directory under the findings directory with its key, the seeds that showed
# it, the first failing session, its report, and the session reduced to a minimal reproducer
# (BUILD_DIR/reduce_session). A defect already in the findings directory is not reduced again.
# Sessions that only ended after an interrupt are filed the same way under slow/, unreduced and
# not counted as defects: most are slow statements, but a statement that never ends unless it
# is interrupted looks the same, and its key shows where it spins. Exits with 1 when any
# session of this run showed a defect.
#
# Knobs (environment):
#   FUZZ_SECONDS         how long to start new sessions (default 120)
#   FUZZ_RUNS            run exactly this many seeds instead (a fixed pass, for CI)
#   FUZZ_SEED            the first seed (default: taken from the clock, and printed)
#   FUZZ_JOBS            sessions run in parallel (default 2)
#   FUZZ_FINDINGS        the findings directory (default BUILD_DIR/findings)
#   FUZZ_TIMEOUT         seconds before a session counts as hanging (default 20)
#   FUZZ_INTERRUPT_AFTER seconds before a session is first interrupted (default 5)
#   FUZZ_REDUCE_SECONDS  time allowed for reducing one defect (default 300; 0: no reduction)
set -u

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
program=$build/zandrel
generator=$build/generate_session
reducer=$build/reduce_session
classify=$here/classify_session.sh

seconds=${FUZZ_SECONDS:-120}
runs=${FUZZ_RUNS:-}
first_seed=${FUZZ_SEED:-$((EPOCHSECONDS * 100000))}
jobs=${FUZZ_JOBS:-2}
findings=${FUZZ_FINDINGS:-$build/findings}
reduce_seconds=${FUZZ_REDUCE_SECONDS:-300}
export FUZZ_TIMEOUT=${FUZZ_TIMEOUT:-20}
export FUZZ_INTERRUPT_AFTER=${FUZZ_INTERRUPT_AFTER:-5}

for tool in "$program" "$generator" "$reducer"; do
  [ -x "$tool" ] || { echo "fuzz_sessions: $tool is missing; build it first" >&2; exit 2; }
done
mkdir -p "$findings"
findings=$(cd "$findings" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deadline=$((EPOCHSECONDS + seconds))

# The reducer's test of a candidate: the same classification. For a hang, the wait is shorter
# (a real hang does not end however long one waits) and only the kind of the key counts: where
# a hang is caught differs from one run to the next.
reduction_oracle() {
  if [[ $1 == hang:* ]]; then
    echo "env FUZZ_TIMEOUT=10 FUZZ_INTERRUPT_AFTER=2 sh -c '\"\$0\" \"\$1\" \"\$2\" | cut -d\"|\" -f1' $classify $program"
  else
    echo "$classify $program"
  fi
}

# The directory under $1 for key $2.
key_directory() {
  echo "$1/$(printf '%s' "$2" | cksum | cut -d' ' -f1)"
}

# Files session $3 (seed $4, report $5) in directory $2 for key $1, and notes the key among the
# hits $6 of this run. Returns 1 when the key had its directory already; the seed is then only
# added to it.
file_session() {
  local key=$1 directory=$2 session=$3 seed=$4 report=$5
  echo "$key	$directory" >>"$6"
  mkdir -p "$(dirname "$directory")"
  if ! mkdir "$directory" 2>/dev/null; then
    echo "$seed" >>"$directory/seeds"
    return 1
  fi
  echo "$key" >"$directory/key"
  echo "$seed" >"$directory/seeds"
  cp "$session" "$directory/session.in"
  cp "$report" "$directory/report.txt"
}

# Files the defect with key $1 shown by session $2 (seed $3, report $4). The first session with
# a new key is reduced.
record_finding() {
  local key=$1 session=$2 seed=$3 directory
  directory=$(key_directory "$findings" "$key")
  file_session "$key" "$directory" "$session" "$seed" "$4" "$work/hits" || return
  echo "new defect (seed $seed): $key"
  echo "  in $directory"
  [ "$reduce_seconds" -gt 0 ] || return
  if "$reducer" "$(reduction_oracle "$key")" "$session" "$directory/reduced.in" "$reduce_seconds" 2>/dev/null; then
    "$classify" "$program" "$directory/reduced.in" "$directory/reduced-report.txt" >/dev/null
  else
    echo "  (it did not show again when the session was rerun: not reduced)"
  fi
}

# Files session $2 (seed $3, report $4), which only ended after an interrupt, under key $1.
record_slow() {
  local directory
  directory=$(key_directory "$findings/slow" "$1")
  file_session "$1" "$directory" "$2" "$3" "$4" "$work/slow-hits" || return
  echo "new slow statement (seed $3): $1"
}

# Worker $1 of $jobs runs the seeds first_seed + $1, + jobs, + 2 jobs, ... until the pass or
# the time is over.
worker() {
  local index=$1 seed=$((first_seed + $1)) sessions=0 slow=0 status key
  local session=$work/session.$index.in report=$work/report.$index.txt
  while :; do
    if [ -n "$runs" ]; then
      [ "$seed" -lt $((first_seed + runs)) ] || break
    else
      [ "$EPOCHSECONDS" -lt "$deadline" ] || break
    fi
    "$generator" "$seed" >"$session"
    key=$("$classify" "$program" "$session" "$report")
    status=$?
    sessions=$((sessions + 1))
    [ "$status" = 3 ] && slow=$((slow + 1)) && record_slow "$key" "$session" "$seed" "$report"
    [ "$status" = 1 ] && record_finding "$key" "$session" "$seed" "$report"
    seed=$((seed + jobs))
  done
  echo "$sessions $slow" >"$work/counts.$index"
}

if [ -n "$runs" ]; then extent="$runs seeds"; else extent="$seconds s"; fi
echo "fuzz_sessions: first seed $first_seed, $extent, $jobs jobs, findings in $findings"
for ((index = 0; index < jobs; index++)); do
  worker "$index" &
done
wait

total=$(cat "$work"/counts.* | awk '{ sessions += $1; slow += $2 } END { print sessions " sessions, " slow " ended only after an interrupt" }')
echo "fuzz_sessions: $total"
if [ -s "$work/slow-hits" ]; then
  echo "fuzz_sessions: sessions that ended only after an interrupt (not counted as defects), by where they were:"
  sort "$work/slow-hits" | uniq -c | sort -rn
fi
if [ ! -s "$work/hits" ]; then
  echo "fuzz_sessions: no defects"
  exit 0
fi
echo "fuzz_sessions: defects (sessions showing each, key, directory):"
sort "$work/hits" | uniq -c | sort -rn
exit 1
