#!/usr/bin/env bash
# usage: check_fixture_test.sh <check script> <fixture tree> <path>...
# A check of scripts/ on a small tree reports exactly the lines that end in "flagged", as
# file:line, and fails; a tree of only the given paths of the fixture passes.
set -euo pipefail
check="$1"
fixture=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=$(cd "$fixture" && grep -rnE 'flagged( -->)?$' src | cut -d: -f1,2 | sort)
status=0
"$check" "$fixture" >"$work/out" || status=$?
[ "$status" -eq 1 ] || { echo "expected status 1, got $status"; cat "$work/out"; exit 1; }
got=$(grep -E '^src/' "$work/out" | cut -d: -f1,2 | sort -u)
if [ "$got" != "$expected" ]; then
    echo "reported sites differ from the flagged ones:"
    diff <(echo "$expected") <(echo "$got") || true
    exit 1
fi

for path in "$@"; do
    mkdir -p "$work/tree/$(dirname "$path")"
    cp -r "$fixture/$path" "$work/tree/$path"
done
"$check" "$work/tree" >"$work/out" || { echo "the passing part fails:"; cat "$work/out"; exit 1; }
echo "$(basename "$check"): flags exactly the flagged sites"
