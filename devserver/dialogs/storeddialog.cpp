/*
 * Keeps the read and hidden state of a chat by message id. It relies on ids growing with time:
 * messages are sorted by id, and a read mark covers every id up to and including its own.
 */
#include "devserver/dialogs/storeddialog.h"

#include "tl/generated/tl.h"

#include <QDateTime>

namespace cvd::devserver {

StoredMessage StoredMessage::written(qint32 from, qint32 to, const QString& text,
                                     const tl::Ptr<tl::TLMessageMedia>& media, qint32 replyTo)
{
    StoredMessage message;
    message.from = from;
    message.to = to;
    message.date = qint32(QDateTime::currentSecsSinceEpoch());
    message.text = text;
    message.media = media;
    message.replyTo = replyTo;
    return message;
}

qint32 StoredDialog::markRead(qint32 account, qint32 maxId)
{
    // An account without a mark gets one at 0 here, so a maxId of 0 or less returns -1.
    qint32& mark = readMarks[account];
    if (maxId <= mark) {
        return -1;
    }
    qint32 read = 0;
    // Starts just past the old mark. With mark 3, messages 4 (own), 5 and 6, and maxId 5, it
    // counts only 5 and returns 1. A result of 0 still means that the mark moved.
    for (auto it = messages.upperBound(mark); it != messages.cend() && it.key() <= maxId; ++it) {
        read += it->from != account ? 1 : 0;
    }
    mark = maxId;
    return read;
}

qint32 StoredDialog::unreadBy(qint32 account) const
{
    qint32 unread = 0;
    for (auto it = messages.upperBound(readMarks.value(account)); it != messages.cend(); ++it) {
        unread += it->from != account ? 1 : 0;
    }
    return unread;
}

qint32 StoredDialog::newestShown(qint32 account) const
{
    const QSet<qint32> hiddenHere = hidden.value(account);
    // cend stands past the last message, so the step back comes before the read.
    for (auto it = messages.cend(); it != messages.cbegin();) {
        --it;
        if (!hiddenHere.contains(it.key())) {
            return it.key();
        }
    }
    return 0;
}

bool StoredDialog::shownUnread(const StoredMessage& stored, qint32 id, qint32 account) const
{
    if (stored.from != account) {
        return id > readMarks.value(account);
    }
    // An own message is read once another member has read it, as the writer's program shows it.
    for (auto it = readMarks.cbegin(); it != readMarks.cend(); ++it) {
        // One other reader is enough: with marks 4 and 9 among the others, an own message 7 is
        // read.
        if (it.key() != account && id <= it.value()) {
            return false;
        }
    }
    return true;
}

} // namespace cvd::devserver
