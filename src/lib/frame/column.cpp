#include "lib/frame/column.h"
