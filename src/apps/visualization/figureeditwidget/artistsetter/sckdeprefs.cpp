#include "apps/visualization/figureeditwidget/artistsetter/sckdeprefs.h"
