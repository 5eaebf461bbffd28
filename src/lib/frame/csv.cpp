#include "lib/frame/csv.h"
