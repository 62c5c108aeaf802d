#pragma once

#include "base/objects/peerid.h"

class QObject;

namespace cvd::base {

class Context;

// A new photo for the peer: the camera-or-file choice when a camera is present, else the file
// dialog; a chosen file is prepared on the file tasks worker and shown in the peer photo dialog.
// The context is held guarded: once it is gone, nothing follows.
void choosePeerPhoto(QObject* context, const PeerId& peer);
// A new photo for the context's business profile, from the file dialog.
void chooseBusinessProfilePhoto(QObject* context);
// The file dialog of the photo choosers; a chosen file goes to the photo dialog of the mode.
void choosePhotoFile(Context* context, const PeerId& peer, int mode);

} // namespace cvd::base
