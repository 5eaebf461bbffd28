#!/usr/bin/env bash
# scripts/run after scripts/test must not rebuild: the second configure (run's, without the
# test options) gives every command line of the workbench the first one gave.
set -euo pipefail
src="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake -S "$src" -B "$tmp" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=ON \
    -DORVANE_WERROR=ON >/dev/null
ninja -C "$tmp" -t commands orvane >"$tmp/first.txt"
cmake -S "$src" -B "$tmp" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$tmp" -t commands orvane >"$tmp/second.txt"
if ! diff -q "$tmp/first.txt" "$tmp/second.txt" >/dev/null; then
    echo "a second configure changed these command lines of the workbench:"
    diff "$tmp/first.txt" "$tmp/second.txt" | head -n 6
    exit 1
fi
echo "the second configure keeps all $(wc -l <"$tmp/first.txt") command lines"
