#!/usr/bin/env bash
# Fails when source files depend on each other in a circle. A header and the source
# file of the same name count as one piece, so "A.cpp includes B.h while B.cpp
# includes A.h" is a circle too; the pieces are named by their path below src/.
# Usage: tests/structure/include_cycles.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../../src"}
cd "$src"

# One "piece dependency" pair per line for every quoted include of a file in the tree.
edges=$(
    find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort | while read -r file; do
        from=${file%.*}
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | while read -r included; do
            # Named from src/ as the project writes them, else beside the including file.
            if [ ! -f "$included" ]; then
                case $file in */*) included=${file%/*}/$included ;; esac
                [ -f "$included" ] || continue # a library's header
            fi
            to=${included%.*}
            [ "$from" = "$to" ] || echo "$from $to"
        done
    done
)

[ -n "$edges" ] || { echo "include_cycles: no includes found below $src" >&2; exit 1; }

# tsort orders the pieces and names every piece of a circle it meets on stderr.
if ! loops=$(tsort <<< "$edges" 2>&1 > /dev/null); then
    echo "include_cycles: FAIL: these pieces include each other in a circle:" >&2
    grep -v 'loop:$' <<< "$loops" | sed 's/^tsort: /  /' >&2
    exit 1
fi
echo "include_cycles: $(wc -l <<< "$edges") includes among $(find . -name '*.h' -o -name '*.cpp' | wc -l) files, no circle"
