#pragma once

#include <QSharedPointer>
#include <QString>

namespace cvd::mmedia {
class MediaTrackBase;
}

namespace cvd::base {

class CVDocumentMedia;

// What the links of a document or long-message item read of it.
class DocumentItem
{
public:
    virtual ~DocumentItem() = default;

    virtual CVDocumentMedia* document() const = 0;
    // Audio and video documents, which the media player plays.
    virtual bool isPlayable() const = 0;
    // The track the player plays the document from; null for documents that do not play.
    virtual QSharedPointer<mmedia::MediaTrackBase> playbackTrack() { return {}; }
    // The name of who wrote the item's message; empty when it is not known.
    virtual QString senderName() const { return {}; }

protected:
    DocumentItem() = default;
    DocumentItem(const DocumentItem&) = default;
    DocumentItem& operator=(const DocumentItem&) = default;
};

} // namespace cvd::base
