#pragma once

// bench_project --reopen [SAMPLES]: save a project with an extraction, reopen it in a fresh
// process, compare resident memory and the event view's pixels. ORVANE_BENCH_TMP: where the
// project is written; ORVANE_BENCH_KEEP: leave it there; ORVANE_BENCH_SHOT: copy the view there.
int benchReopen(int argc, char **argv);
