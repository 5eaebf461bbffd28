#!/usr/bin/env bash
# usage: e2e_workbench.sh <orvane> <gui_orvanegui_test> <test data folder>
set -euo pipefail
orvane=$1
writer=$2
data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
project="$work/e2e.orv"

ORVANE_E2E_PROJECT="$project" "$writer" writesAProjectForTheEndToEndRun > "$work/writer.out" 2>&1 ||
    { cat "$work/writer.out"; exit 1; }
[ -s "$project" ] || { echo "no project written"; exit 1; }

log="$HOME/.Orvane/setting/orvane.log"
# Waits, up to two minutes (a sanitized build on a loaded machine starts slowly), until the log
# holds every line given, in whatever order they were written.
logged() {
    for _ in $(seq 1200); do
        local all=1 line
        for line in "$@"; do
            grep -q -- "$line" "$log" 2>/dev/null || { all=0; break; }
        done
        ((all)) && return 0
        sleep 0.1
    done
    return 1
}
"$orvane" "$project" > "$work/run.out" 2>&1 &
pid=$!
logged "Load project" "Main window shown" || true
grep -q "Load project $project, File version: " "$log" || { echo "project not loaded"; cat "$log" "$work/run.out"; kill $pid; exit 1; }
grep -q "Main window shown" "$log"
kill -TERM $pid
status=0
wait $pid || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/run.out"; exit 1; }
[ -f "$HOME/.Orvane/setting/ORVconfig.ini" ] || { echo "no window settings written"; exit 1; }
grep -q "^version=" "$HOME/.Orvane/setting/ORVconfig.ini"
echo "e2e: loaded $project, closed with status 0"

# A recording and a workbook named on the command line are read and join the first folder.
# The work is then unsaved, so a termination request would ask about it: the run is ended
# without that question once both are in.
rm -f "$log"
"$orvane" "$data/fileio/abf/16d22006_kim_gapfree.abf" "$data/fileio/excel/book.xlsx" > "$work/run2.out" 2>&1 &
pid=$!
logged "File load success! (folder Folder1)" "Table imported from .*book.xlsx" || true
grep -q "File load success! (folder Folder1)" "$log" || { echo "recording not loaded"; cat "$log" "$work/run2.out"; kill -KILL $pid; exit 1; }
grep -q "Table imported from .*book.xlsx" "$log" || { echo "table not imported"; cat "$log" "$work/run2.out"; kill -KILL $pid; exit 1; }
kill -0 $pid || { echo "the workbench ended after the imports"; cat "$work/run2.out"; exit 1; }
kill -KILL $pid
wait $pid 2>/dev/null || true
echo "e2e: read a recording and a workbook given on the command line"
