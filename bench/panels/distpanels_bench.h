#pragma once

// The distribution, bar, pie and ellipse panel jobs; needs a running QApplication.
void distpanelJobs();
