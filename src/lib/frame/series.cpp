#include "lib/frame/series.h"
