#!/usr/bin/env bash
# Fails when a program built in the tree defines the global operator new or delete: a
# replacement there changes the allocator of every library and plugin the program loads.
#   no_global_new.sh BUILD_DIR
set -uo pipefail
build="$1"
checked=0
failed=0
while IFS= read -r -d '' f; do
    [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    checked=$((checked + 1))
    symbols="$( { nm --defined-only "$f"; nm -D --defined-only "$f"; } 2>/dev/null |
        awk '{print $NF}' | grep -E '^_Z(nw|na|dl|da)[mPv]' | sort -u | tr '\n' ' ')"
    if [ -n "$symbols" ]; then
        echo "$f defines $symbols"
        failed=1
    fi
done < <(find "$build" -type f -perm -u+x -not -path '*/CMakeFiles/*' -not -name '*.so*' -print0)
echo "checked $checked programs"
[ "$checked" -gt 0 ] || { echo "no program found under $build"; exit 1; }
exit $failed
