#!/usr/bin/env bash
# Installs the build into a scratch prefix, as `make install PREFIX=...` does, and runs the
# installed program from an empty working directory without ZANDREL_DATA: it finds its data
# beside itself, also after the installed tree has been moved. A data file removed from the
# installed tree is then reported missing, so the program did read the installed copies.
set -u
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# session PREFIX EXPECTED: the program installed under PREFIX answers 2^100 as EXPECTED says.
session() {
  local output
  output=$(cd "$scratch/work" && printf '2^100;\n' | env -u ZANDREL_DATA "$1/bin/zandrel" -q 2>&1)
  if [ "$output" != "$2" ]; then
    echo "the program installed in $1 said:"; echo "$output"; failures=$((failures + 1))
  fi
}

mkdir "$scratch/work"
if ! DESTDIR= cmake --install "$build" --prefix "$scratch/first" > "$scratch/install.log"; then
  cat "$scratch/install.log"; exit 1
fi
for file in "$build"/data/*; do
  cmp -s "$file" "$scratch/first/share/zandrel/$(basename "$file")" || {
    echo "data file $(basename "$file") not installed"; failures=$((failures + 1)); }
done
[ -f "$scratch/first/share/man/man1/zandrel.1" ] || { echo "manual page not installed"; failures=$((failures + 1)); }

answer=$'>\n1267650 60022822 94014967 03205376\n\n>\n bye'
session "$scratch/first" "$answer"
mv "$scratch/first" "$scratch/moved"
session "$scratch/moved" "$answer"
rm "$scratch/moved/share/zandrel/funcs.txt"
session "$scratch/moved" "*** Zandrel error. can't find funcs.txt."$'\n'"$answer"

[ "$failures" -eq 0 ]
