/*
 * Sends composed text to a writable chat in one of three ways: as one message, as several parts,
 * or as a document through an upload task. The two run methods refuse a text over the limit, and
 * the static methods are the ways to send such a text.
 */
#include "base/history/historycommandsendmessage.h"

#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/files/filetasksmanager.h"
#include "base/files/longtextuploadtask.h"
#include "base/history/history.h"
#include "base/objects/cvpeerdata.h"
#include "core/globalconfig.h"
#include "tl/generated/tl.h"

namespace cvd::base {

HistoryInputCommand::Result HistoryCommandSendMessage::run(History* history, const QString& text,
                                                           const tl::Ptr<tl::TLMessageMedia>& media,
                                                           const tl::Ptr<tl::TLInputMedia>& inputMedia)
{
    CVPeerData* peer = writablePeer(history);
    if (peer == nullptr) {
        return NotDone;
    }
    if (isTooLong(text)) {
        return TextTooLong;
    }
    return history->context()->controller()->sendMessage(peer->peerId(), text, media, inputMedia) ? Done
                                                                                                  : NotDone;
}

HistoryInputCommand::Result
HistoryCommandSendMessage::runAwaitingPreview(History* history, const QString& text, const QString& url)
{
    CVPeerData* peer = writablePeer(history);
    if (peer == nullptr) {
        return NotDone;
    }
    if (isTooLong(text)) {
        return TextTooLong;
    }
    return history->context()->controller()->sendMessageAwaitingPreview(peer->peerId(), text, url) ? Done
                                                                                                   : NotDone;
}

void HistoryCommandSendMessage::sendInParts(History* history, const QString& text,
                                            const tl::Ptr<tl::TLMessageMedia>& media,
                                            const tl::Ptr<tl::TLInputMedia>& inputMedia)
{
    CVPeerData* peer = writablePeer(history);
    if (peer == nullptr) {
        return;
    }
    // A limit of at least 1 keeps the loop moving; with 0 the offset would never advance.
    const qsizetype limit = qMax(1, config::serverConfig().maxMessageLength);
    ContextController* controller = history->context()->controller();
    for (qsizetype offset = 0; offset < text.size();) {
        // With a limit of 4 and a text of three letters, a surrogate pair and a letter, the first
        // cut would fall inside the pair. The part shrinks to 3 and the next starts with the whole
        // pair. A part of length 1 is not shortened, since it would become empty and the loop
        // would not end.
        qsizetype length = qMin(limit, text.size() - offset);
        // A part never ends between the two halves of a character.
        if (length > 1 && offset + length < text.size() && text.at(offset + length - 1).isHighSurrogate()) {
            --length;
        }
        const bool first = offset == 0;
        // Only the first part carries the media, otherwise they would be sent again with every
        // part.
        controller->sendMessage(peer->peerId(), text.mid(offset, length),
                                first ? media : tl::Ptr<tl::TL_messageMediaEmpty>::create(),
                                first ? inputMedia : nullptr);
        offset += length;
    }
}

void HistoryCommandSendMessage::sendAsDocument(History* history, const QString& text)
{
    if (writablePeer(history) == nullptr) {
        return;
    }
    // The upload runs as a task of its own, so nothing is reported back to the caller here.
    FileTasksManager::instance()->addTask(
        FileTaskPtr(new LongTextUploadTask(history->context(), history->peerId(), text)));
}

} // namespace cvd::base
