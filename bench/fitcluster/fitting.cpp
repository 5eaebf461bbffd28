// Curve-fitting window jobs of bench_fitcluster.

#include "jobs.h"
