#!/usr/bin/env bash
# Installs the build's Debian packages when one is missing (needs root); silent when all are there.
set -euo pipefail
needed=(g++ cmake make python3 libgtest-dev libbenchmark-dev libgmp-dev libflint-dev libedit-dev)
missing=()
for package in "${needed[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Please install these packages (as root): ${missing[*]}" >&2
  exit 1
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
