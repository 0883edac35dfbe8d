#!/usr/bin/env bash
# The command line: --help, --version, -q, unknown options, and files of statements read in turn
# after zanstart.txt (each statement on its own line, an error in one file not stopping the
# next), with a message and exit status 1 for a file that cannot be read.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0

# check NAME STATUS STDOUT STDERR-TEXT INPUT ARGUMENTS...: the program, given INPUT on standard
# input, ends with STATUS, writes exactly STDOUT and a standard error holding STDERR-TEXT (empty
# when STDERR-TEXT is).
check() {
  local name=$1 status=$2 out=$3 err=$4 input=$5
  shift 5
  printf '%s' "$input" | "$program" "$@" > out.txt 2> err.txt
  local actual=$?
  if [ "$actual" -ne "$status" ]; then
    echo "$name: exit status $actual, expected $status"; failures=$((failures + 1))
  fi
  if [ "$(cat out.txt)" != "$out" ]; then
    echo "$name: standard output differs:"; diff <(printf '%s\n' "$out") out.txt; failures=$((failures + 1))
  fi
  if { [ -z "$err" ] && [ -s err.txt ]; } || ! grep -qF -- "$err" <(cat err.txt; echo); then
    echo "$name: standard error is not as expected ('$err'):"; cat err.txt; failures=$((failures + 1))
  fi
}

printf 'x := 2;\n' > zanstart.txt
printf 'x := x*10;\n' > times_ten.txt
printf 'x := x+3;   x := 0;\n' > plus_three.txt  # only the first statement of a line runs
printf 'x := 1 +* 2;\nx := 100;\n' > broken.txt   # the error abandons the rest of its file

check version 0 'Zandrel 0.1' '' '' --version
check help 0 "$("$program" -h)" '' '' --help
check unknown_option 2 '' "zandrel: unknown option -z" '' -z
check missing_file 1 '' "zandrel: cannot read absent.txt: No such file or directory" 'x;\n' -q times_ten.txt absent.txt
check directory 1 '' "zandrel: cannot read .: it is a directory" '' .
# zanstart.txt, then the files in the order given: (2*10)+3, and (2+3)*10 the other way round.
check files_in_turn 0 $'>\n23\n\n>\n bye' '' $'x;\n&q\n' -q times_ten.txt plus_three.txt
check files_reversed 0 $'>\n50\n\n>\n bye' '' $'x;\n' -q plus_three.txt times_ten.txt
check options_ended 0 $'>\n20\n\n>\n bye' '' $'x;\n' -q -- times_ten.txt
check error_in_a_file 0 $'\n*** Inappropriate symbol: 2\nAfter \'*\' a name beginning with a-z was expected.\n\n\n>\n5\n\n>\n bye' '' \
  $'x;\n' -q broken.txt plus_three.txt

# Without -q the banner comes first and ends with " initializing..."; the session is as before.
printf '' | "$program" > banner.txt
if ! grep -q '^Zandrel 0.1$' banner.txt || ! grep -q '^ initializing\.\.\.$' banner.txt; then
  echo "banner: not printed without -q:"; cat banner.txt; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
