#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QString>

namespace tl {
class TLInputMedia;
class TLMessageMedia;
} // namespace tl

namespace cvd::base {

class CVPeerData;
class History;

// What the composer's send does in a chat: send, edit, reply or forward. Made by a draft, run
// once with the composed text and the media the text carries.
class HistoryInputCommand
{
public:
    enum Result
    {
        Done = 0,
        TextTooLong = 1,
        // No history or peer, a read-only peer, or nothing left to act on.
        NotDone = 2,
    };

    virtual ~HistoryInputCommand() = default;

    // media is the chat's local copy of what inputMedia sends; both may be null.
    virtual Result run(History* history, const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
                       const tl::Ptr<tl::TLInputMedia>& inputMedia) = 0;
    // The same for a text whose link's preview is still on its way: a command that can wait for it
    // sends the preview with the text once it comes; the others send the text alone.
    virtual Result runAwaitingPreview(History* history, const QString& text, const QString& url);
    virtual bool allowsEmptyText() const { return false; }

protected:
    // The history's writable peer; null without one.
    static CVPeerData* writablePeer(History* history);
    static bool isTooLong(const QString& text);
};

} // namespace cvd::base
