#pragma once

#include <QSharedPointer>

namespace cvd::base {

class AbstractPhoto;

// Writes the photo's bytes to a new file in the data folder's "tmp", named by its format, and
// hands it to the desktop's viewer. Bytes of none of the photos' received formats, or a file that
// cannot be written or opened, show "Failed to open photo.".
void openPhotoInViewer(const QSharedPointer<AbstractPhoto>& photo);

} // namespace cvd::base
