#pragma once

#include "base/history/emojilookup.h"

namespace cvd::gui {

// The emoji list's answer to the look-ups of the records below the screens (message reactions).
class EmojiListLookup final : public base::EmojiLookup
{
public:
    qint32 emojiAt(const QString& text) const override;
};

} // namespace cvd::gui
