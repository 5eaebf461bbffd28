#pragma once

#include <QIcon>
#include <QString>

namespace orvane::gui {

// Makes the generated pictures ":/cmap/<name>.svg" (every registered colour map) and
// ":/marker/<name>.svg" (every marker name of the marker table) available; idempotent.
void registerPictureResources();

// The icon of a picture resource (":/cmap/viridis.svg", ":/blue/fighome_blue.svg"), made
// once per process and shared, so that its drawing is read and rendered once however many
// lists and windows show it. GUI thread.
QIcon pictureIcon(const QString &path);

} // namespace orvane::gui
