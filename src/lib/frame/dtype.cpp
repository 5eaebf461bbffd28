#include "lib/frame/dtype.h"
