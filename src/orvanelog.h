#pragma once

#include <QString>

namespace orvane {

// The application's log file: every Qt log message goes to it as one line
// "time level category: message" (warnings and worse also to standard error). The Log tab
// shows this file.
void installLogFile(const QString &path);
QString logFilePath(); // empty until installLogFile() ran

} // namespace orvane
