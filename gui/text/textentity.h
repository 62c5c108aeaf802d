#pragma once

#include <QList>
#include <QString>

namespace cvd {

// A span found in a text: what it is, where it starts and how long it is, in UTF-16 code units.
struct TextEntity
{
    enum Kind : qint32
    {
        Url = 0,
        CustomUrl = 1, // the link target is the text field
        Email = 2,
        Hashtag = 3,
        Mention = 4,
        BotCommand = 5,
        Semibold = 6,
        Italic = 7,
        Code = 8,
        Pre = 9,
    };

    qint32 kind = Url;
    qint32 offset = 0;
    qint32 length = 0;
    QString text;

    friend bool operator==(const TextEntity&, const TextEntity&) = default;
};

using TextEntities = QList<TextEntity>;

} // namespace cvd
