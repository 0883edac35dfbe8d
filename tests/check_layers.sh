#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own. The layers, lowest
# first; a file may include headers of its own layer and of the layers before it.
set -u
layers=(core memory numbers/kernels numbers/ring numbers/integer numbers/decimal numbers/tables
        poly value linalg language persist session)
src=$(cd "$(dirname "$0")/../src" && pwd)

# The rank of the layer a path (relative to src/) belongs to; empty for main.cpp.
rank_of() {
  local path=$1 i
  for i in "${!layers[@]}"; do
    case $path in "${layers[$i]}"/*) echo "$i"; return;; esac
  done
}

status=0
while IFS= read -r file; do
  relative=${file#"$src"/}
  own=$(rank_of "$relative")
  if [ -z "$own" ]; then
    [ "$relative" = main.cpp ] && continue
    echo "$relative: not inside any layer"; status=1; continue
  fi
  while IFS= read -r header; do
    used=$(rank_of "$header")
    if [ -z "$used" ]; then
      echo "$relative includes $header, which is in no layer"; status=1
    elif [ "$used" -gt "$own" ]; then
      echo "$relative (${layers[$own]}) includes $header (${layers[$used]}), a layer above it"; status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.cpp' -o -name '*.h')
exit $status
