#pragma once

#include "base/objects/videofileprobe.h"
#include "tests/base/support/pngbytes.h"

#include <QCoreApplication>

// Lets every photo decode asked for so far come back: the picture thread takes its work in turn,
// so once a later decode is done theirs are too, and their answers wait among the posted events.
inline void waitForPhotoDecodes()
{
    cvd::base::decodePicture(pngBytes()).waitForFinished();
    QCoreApplication::processEvents();
}
