#pragma once

#include "base/objects/peerid.h"

#include <QMetaType>
#include <QString>

namespace cvd {

// The sort key of the conversation and search lists. Group 0 holds conversations, newest last
// message first, then by title ignoring case, then by key; groups 1 to 4 are the search sections,
// each ordered by value alone (-1 the header, the position of a result, Max the "more" row).
struct DialogsComparator
{
    // The groups: the conversations, then the sections of the overall search.
    static constexpr qint32 ConversationsGroup = 0;
    static constexpr qint32 PeopleGroup = 1;
    static constexpr qint32 MessagesGroup = 2;
    static constexpr qint32 BusinessesGroup = 3;
    static constexpr qint32 BotsGroup = 4;
    static constexpr qint32 HeaderValue = -1;
    static constexpr qint32 MoreValue = 0x7FFFFFFF;

    base::PeerId peer;
    qint32 value = 0;
    QString title;
    qint32 group = 0;

    friend bool operator<(const DialogsComparator& a, const DialogsComparator& b);
    friend bool operator==(const DialogsComparator& a, const DialogsComparator& b) = default;
};

} // namespace cvd

Q_DECLARE_METATYPE(cvd::DialogsComparator)
