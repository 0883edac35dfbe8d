#!/usr/bin/env bash
# reduce_session keeps exactly what the defect needs: with an oracle that reports a defect when
# a session both sets x to 0 and divides by x, a five-line session reduces to those two
# statements, cut down to their own tokens.
set -eu
reducer=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cat >"$scratch/oracle.sh" <<'ORACLE'
#!/usr/bin/env bash
grep -q 'x := 0' "$1" && grep -q '1/x' "$1" && echo "defect: division by x"
exit 0
ORACLE
chmod +x "$scratch/oracle.sh"
printf 'a := 1\nx := 0: y := 2\n!!(a, y)\nz := 3 + 1/x + a\n&q\n' >"$scratch/session.in"

"$reducer" "$scratch/oracle.sh" "$scratch/session.in" "$scratch/reduced.in" 60 2>/dev/null
printf 'x := 0\n1/x\n' >"$scratch/expected.in"
diff -u "$scratch/expected.in" "$scratch/reduced.in"
