#pragma once

#include <QString>

// The texts every console shares: its colours and fonts, the imports its kernel runs at start
// and its help banner. One definition serves both console modules.
namespace orvane::console {

extern const QString default_template;
extern const QString default_dark_style_template;
extern const QString default_dark_style_sheet;
extern const QString default_dark_syntax_style;
// The start-up script. Its back-end line selects the inline back end, so that the kernel's
// figures come back to the console as images (the kernel has no window of its own).
extern const QString command;
extern const QString tips;

} // namespace orvane::console
