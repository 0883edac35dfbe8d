#!/usr/bin/env bash
# classify_session.sh PROGRAM SESSION [REPORT]
#
# Runs one console session (SESSION on standard input) of a sanitizer build of the program in
# a scratch working directory and decides whether it shows a defect. A defect prints one line,
# its key, on standard output, and the script exits with 1; a clean session prints nothing and
# exits with 0. A session that only ended after interrupts exits with 3 and prints a key that
# starts with "slow": not a defect by itself, but a statement that never ends unless the user
# interrupts it looks the same. The key names the kind of defect and the innermost three
# functions of the program on the first stack of the report, so that sessions showing the same
# defect have the same key. REPORT, when given, receives the key and the first lines of the
# report.
#
# Defects: a sanitizer report (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer,
# and more than 3 GB of memory in use; but after the sanitizer said it gave up on a deep stack
# the session exits with 3 and a key starting with "deep"), a failed assertion or another signal, an exit status
# other than 0, an internal-error line ("*** Zandrel error."), and a hang. A session still running after FUZZ_INTERRUPT_AFTER
# seconds is interrupted (SIGINT, the user's Ctrl-C, which opens a nested level that reads the
# rest of the session) every five seconds; one still running after FUZZ_TIMEOUT seconds hangs,
# unless a level was opened since the first interrupt (the session's own "&_p" resumed it).
# Where it is slow or hangs is taken from gdb when that is installed (before the first
# interrupt, and at the end); a hang is otherwise located by the report that SIGABRT makes
# AddressSanitizer print, which shows the thread that received the signal, not always the
# interpreter's.
set -u

program=$1
session=$2
report=${3:-/dev/null}
timeout_seconds=${FUZZ_TIMEOUT:-20}
interrupt_after=${FUZZ_INTERRUPT_AFTER:-5}
interrupt_every=5

program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
session=$(cd "$(dirname "$session")" && pwd)/$(basename "$session")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export ZANDREL_DATA=${ZANDREL_DATA:-$(dirname "$program")/data}
export ASAN_OPTIONS=handle_abort=1:detect_leaks=1:hard_rss_limit_mb=3072
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Waits up to $2 seconds for process $1. Returns 0 once it has ended, with its status in
# exit_status; returns 1 when it is still running.
exit_status=0
wait_at_most() {
  local pid=$1 seconds=$2 sleeper finished status
  sleep "$seconds" &
  sleeper=$!
  wait -n -p finished "$pid" "$sleeper"
  status=$?
  if [ "$finished" = "$pid" ]; then
    kill "$sleeper" 2>/dev/null
    wait "$sleeper" 2>/dev/null
    exit_status=$status
    return 0
  fi
  return 1
}

# The stacks of every thread of process $1, in file $2, when gdb is installed.
capture_stacks() {
  command -v gdb >/dev/null || return
  timeout 60 gdb -p "$1" -batch -ex 'thread apply all bt' >"$2" 2>&1
}

# Runs the session; sets exit_status, interrupts (how many were sent) and hung.
interrupts=0
hung=0
resumed=0
run_session() {
  : >"$scratch/stdout"
  : >"$scratch/stderr"
  (cd "$scratch" && exec "$program" <"$session" >"$scratch/stdout" 2>"$scratch/stderr") &
  local pid=$! waited=$interrupt_after
  wait_at_most "$pid" "$interrupt_after" && return
  capture_stacks "$pid" "$scratch/slow-stacks"
  local output_before_interrupts
  output_before_interrupts=$(stat -c %s "$scratch/stdout")
  while [ "$waited" -lt "$timeout_seconds" ]; do
    kill -INT "$pid" 2>/dev/null
    interrupts=$((interrupts + 1))
    wait_at_most "$pid" "$interrupt_every" && return
    waited=$((waited + interrupt_every))
  done
  # A level opened since the first interrupt shows that the interrupts were heeded: the rest of
  # the session, read at those levels, resumed the computation with "&_p". Slow, not hung.
  if tail -c "+$((output_before_interrupts + 1))" "$scratch/stdout" | grep -qF '*** New command level.'; then
    resumed=1
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return
  fi
  hung=1
  capture_stacks "$pid" "$scratch/stacks"
  kill -ABRT "$pid" 2>/dev/null
  wait_at_most "$pid" 10 && return
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit_status=137
}

# The innermost three functions of the program on the first stack in the sanitizer output,
# without namespaces and parameter lists.
top_frames() {
  grep -E '^ *#[0-9]+ 0x[0-9a-f]+ in .* /[^ ]*/src/' "$scratch/stderr" |
    awk '/^ *#0 / { stacks++ } stacks <= 1' |
    sed -E 's/^ *#[0-9]+ 0x[0-9a-f]+ in //; s/ \/[^ ]*$//' | join_frames
}

# The same from gdb's stacks of all threads in file $1, counting only the interpreter's
# functions (the language and the session): the arithmetic below them differs from one moment
# of a hang to the next, the statement that does not end does not.
interpreter_frames() {
  grep -E '^#[0-9]+ .* at /[^ ]*/src/(language|session)/' "$1" 2>/dev/null |
    sed -E 's/^#[0-9]+ +(0x[0-9a-f]+ in )?//; s/ \(.*$//' | join_frames
}

join_frames() {
  sed -E 's/zandrel:://g; s/\(anonymous namespace\):://g; s/\(.*$//' | head -3 | paste -sd '<' - |
    sed 's/</ < /g'
}

# The first line of the given pattern in the sanitizer output, with addresses, sizes and
# other figures that vary from run to run masked.
first_line_masked() {
  grep -m1 -E "$1" "$scratch/stderr" | sed -E 's/0x[0-9a-f]+/ADDR/g; s/[0-9]+/N/g'
}

# The key of the defect the run shows, empty for a clean run.
defect_key() {
  local stderr=$scratch/stderr frames
  frames=$(top_frames)
  [ -s "$scratch/stacks" ] && frames=$(interpreter_frames "$scratch/stacks")
  if [ "$hung" = 1 ]; then
    echo "hang: no end, interrupts ignored | $frames"
  elif grep -q 'Assertion .* failed' "$stderr"; then
    echo "assertion: $(grep -m1 -oE '[^/ ]+\.(cpp|h):[0-9]+: .*Assertion .* failed' "$stderr" |
      sed -E 's/: [^:]*: Assertion/: Assertion/') | $frames"
  elif grep -q 'ERROR: AddressSanitizer' "$stderr"; then
    echo "asan: $(grep -m1 -oE 'ERROR: AddressSanitizer: [a-zA-Z-]+' "$stderr" | cut -d' ' -f3) | $frames"
  elif grep -q 'ERROR: LeakSanitizer' "$stderr"; then
    echo "leak | $frames"
  elif grep -q 'runtime error:' "$stderr"; then
    local where what
    where=$(grep -m1 'runtime error:' "$stderr" | sed -E 's/^([^ ]*\/)?([^/: ]+):[0-9]+:[0-9]+: runtime error.*/\2/')
    what=$(first_line_masked 'runtime error:' | sed -E 's/.*runtime error: //')
    echo "ubsan: $what in $where | $frames"
  elif grep -qF '*** Zandrel error.' "$scratch/stdout" "$stderr"; then
    echo "internal error: $(grep -h -m1 -F '*** Zandrel error.' "$scratch/stdout" "$stderr" | head -1 |
      sed 's/.*Zandrel error\. *//') | $frames"
  elif [ "$exit_status" -gt 128 ]; then
    echo "signal $((exit_status - 128)) | $frames"
  elif [ "$exit_status" -ne 0 ]; then
    echo "exit status $exit_status | $frames"
  fi
}

write_report() {
  {
    echo "key: $1"
    echo "exit status: $exit_status; interrupts sent: $interrupts"
    echo "--- standard error (first 60 lines)"
    head -60 "$scratch/stderr"
    for stacks in "$scratch/slow-stacks" "$scratch/stacks"; do
      [ -s "$stacks" ] || continue
      echo "--- where it was $([ "$stacks" = "$scratch/stacks" ] && echo hanging || echo slow) (gdb, first 40 frames)"
      grep -E '^(#|Thread)' "$stacks" | head -40
    done
    echo "--- standard output (last 30 lines)"
    tail -30 "$scratch/stdout"
  } >"$report"
}

run_session
key=$(defect_key)
# An exception thrown more than 64 MB deep in the interpreter's stack (a deep recursion, whose
# frames the sanitizer enlarges) is past what AddressSanitizer can clean up: it says so, and what
# it reports afterwards may be false. Such a session is set aside like a slow one.
if [ -n "$key" ] && grep -q 'ASan is ignoring requested __asan_handle_no_return' "$scratch/stderr"; then
  key="deep: the sanitizer gave up on a deep stack | $key"
  echo "$key"
  write_report "$key"
  exit 3
fi
if [ -n "$key" ]; then
  echo "$key"
  write_report "$key"
  exit 1
fi
if [ "$interrupts" -gt 0 ]; then
  ending="ended only after an interrupt"
  [ "$resumed" = 1 ] && ending="resumed by its own input after interrupts"
  key="slow: $ending | $(interpreter_frames "$scratch/slow-stacks")"
  echo "$key"
  write_report "$key"
  exit 3
fi
exit 0
