#include "lib/frame/index.h"
