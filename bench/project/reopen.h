#pragma once

// bench_project --reopen [SAMPLES]: save a project with an extraction, reopen it in a fresh
// process, compare resident memory and the event view's pixels.
int benchReopen(int argc, char **argv);
