#pragma once

#include <QtGlobal>

namespace cvd::base {

// What a link is: every link inside a text is Text; each class of the message items' links has its
// own kind, named after it.
enum class LinkKind : qint32
{
    Text = 0,
    HistoryDocument = 1,
    HistoryLongMessage = 2,
    HistoryPhoto = 3,
    HistoryPhotoGallery = 4,
    HistoryAudio = 5,
    Peer = 6,
    Photo = 7,
    SharedContact = 8,
    KeyboardButton = 9,
    MultiChoiceItem = 10,
    HistoryMessage = 11,
    HistoryGiphy = 12,
    AnonymousUser = 13,
    MessageReaction = 14,
};

} // namespace cvd::base
