#pragma once

#include "tl/core/tlptr.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tl {
class TLMessageAction;
class TLMessageMedia;
} // namespace tl

namespace cvd::devserver {

// A message as a dialog, group chat, channel or anonymous group keeps it.
struct StoredMessage
{
    // A message the user writes now.
    static StoredMessage written(qint32 from, qint32 to, const QString& text,
                                 const tl::Ptr<tl::TLMessageMedia>& media, qint32 replyTo);

    qint32 from = 0;
    qint32 to = 0;
    qint32 date = 0;
    QString text;
    tl::Ptr<tl::TLMessageAction> action;
    tl::Ptr<tl::TLMessageMedia> media;
    qint32 replyTo = 0;
    bool edited = false;
    // The first writer and date of a forwarded copy.
    qint32 originalFrom = 0;
    qint32 originalDate = 0;
    // The reactions each account chose, the latest first.
    QHash<qint32, QStringList> reactions;
};

// The messages of one chat by id, with each account's read mark and the messages it hid.
struct StoredDialog
{
    // Moves the account's read mark up to the id; the count of others' messages it passed, -1 when
    // the mark stays.
    qint32 markRead(qint32 account, qint32 maxId);
    // The count of others' messages past the account's read mark.
    qint32 unreadBy(qint32 account) const;
    // The newest message the account has not hidden; 0 when none.
    qint32 newestShown(qint32 account) const;
    // Whether the message shows as unread to the account: another's until the account's read mark
    // passes it, an own one until another member's does.
    bool shownUnread(const StoredMessage& stored, qint32 id, qint32 account) const;

    QMap<qint32, StoredMessage> messages;
    qint32 lastId = 0;
    QHash<qint32, qint32> readMarks;
    // The messages each account hid from its own view.
    QHash<qint32, QSet<qint32>> hidden;
};

} // namespace cvd::devserver
