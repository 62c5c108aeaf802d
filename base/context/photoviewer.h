#pragma once

#include <QSharedPointer>

namespace cvd::base {

class AbstractPhoto;

// Writes the photo's bytes to a new file in the data folder's "tmp" and hands it to the
// desktop's viewer; an image that cannot be written or opened shows "Failed to open photo.".
void openPhotoInViewer(const QSharedPointer<AbstractPhoto>& photo);

} // namespace cvd::base
