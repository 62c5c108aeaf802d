#pragma once

#include <QString>

namespace cvd {

// The folder the open dialogs start in: the one last opened from while it exists, else home.
QString lastOpenDirectory();
// The folder the save dialog starts in: the one last saved to while it exists, else the product
// downloads folder.
QString lastSaveDirectory();
// The downloads folder's "Corvani", made when missing; home when it cannot be made.
QString productDownloadsDirectory();

} // namespace cvd
