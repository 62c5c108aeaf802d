#pragma once

#include "gui/text/link.h"

namespace cvd::base {

class AudioItem;
class CVAudioMedia;

// The voice message of an item. A click cancels a running download or starts a missing one; on a
// downloaded message it plays, pauses or resumes the item's track in the player. An upload is not
// cancelled from here.
class HistoryAudioLink : public Link
{
public:
    explicit HistoryAudioLink(AudioItem* item)
        : m_item(item)
    {}

    LinkKind kind() const override { return LinkKind::HistoryAudio; }
    void onClick() override;
    bool equals(const Link* other) const override;
    void detach() override { m_item = nullptr; }

    CVAudioMedia* audio() const;

private:
    AudioItem* m_item;
};

} // namespace cvd::base
