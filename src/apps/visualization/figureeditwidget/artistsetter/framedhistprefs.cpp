#include "apps/visualization/figureeditwidget/artistsetter/framedhistprefs.h"
