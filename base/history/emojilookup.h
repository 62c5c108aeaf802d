#pragma once

#include <QString>

namespace cvd::base {

// Finds the emoji a text begins with in the emoji list, which the screens build; the list
// installs its own lookup when it exists. Positions are 1-based, 0 is no emoji.
class EmojiLookup
{
public:
    virtual ~EmojiLookup() = default;

    virtual qint32 emojiAt(const QString& text) const = 0;

    // Not owned; null when there is no emoji list.
    static const EmojiLookup* instance();
    static void setInstance(const EmojiLookup* lookup);

protected:
    EmojiLookup() = default;
    EmojiLookup(const EmojiLookup&) = default;
    EmojiLookup& operator=(const EmojiLookup&) = default;
};

} // namespace cvd::base
