#pragma once

#include "base/objects/videofileprobe.h"

#include <QCoreApplication>

// Lets every photo decode asked for so far come back: the probe thread takes its work in turn, so
// once a later probe is done theirs are too, and their answers wait among the posted events.
inline void waitForPhotoDecodes()
{
    cvd::base::probeDuration(QByteArray()).waitForFinished();
    QCoreApplication::processEvents();
}
