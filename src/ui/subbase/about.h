#pragma once

// The About form, Ui::DialogAbout, compiled by uic from about.ui beside this header.
#include "ui_about.h"
