#include "lib/frame/frame.h"
