#pragma once

// The main window form, Ui::MainWindow, compiled by uic from mainwindowform.ui beside this
// header.
#include "ui_mainwindowform.h"
