#pragma once

namespace orvane::gui {

// Makes the generated pictures ":/cmap/<name>.svg" (every registered colour map) and
// ":/marker/<name>.svg" (every marker name of the marker table) available; idempotent.
void registerPictureResources();

} // namespace orvane::gui
