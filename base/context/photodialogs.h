#pragma once

#include "base/objects/peerid.h"

#include <QList>
#include <QSharedPointer>

namespace cvd::net {
class FileReader;
}

namespace cvd::base {

class Context;

// The photo and attachment dialogs as the contexts and their file tasks open them: they stand in
// for the dialogs of the screens, which this library cannot reach. The program sets one
// implementation; without one nothing opens. GUI thread only.
class PhotoDialogs
{
public:
    // The modes of the photo dialogs: a photo sent to a chat, a peer's photo, the business profile's photo.
    enum Mode
    {
        SendToChat = 0,
        PeerPhoto = 1,
        BusinessProfilePhoto = 2,
    };

    virtual ~PhotoDialogs() = default;

    // Lets the user take a picture with the camera or pick a file for the peer's photo.
    virtual void showPhotoSource(Context* context, const PeerId& peer, int mode) = 0;
    // Shows the prepared photo; its confirmation sets it as the photo of the mode.
    virtual void showPhotoUpload(Context* context, int mode, const QSharedPointer<net::FileReader>& file,
                                 const PeerId& peer) = 0;
    // Asks how the prepared files go to the peer, and sends them so.
    virtual void showAttachmentTypes(Context* context, const PeerId& peer,
                                     const QList<QSharedPointer<net::FileReader>>& files) = 0;

    static PhotoDialogs* instance();
    static void setInstance(PhotoDialogs* dialogs);

protected:
    PhotoDialogs() = default;
    PhotoDialogs(const PhotoDialogs&) = default;
    PhotoDialogs& operator=(const PhotoDialogs&) = default;
};

} // namespace cvd::base
