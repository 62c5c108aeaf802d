#pragma once

#include "gui/profile/conversationinfosection.h"

namespace cvd::base {
class CVChannel;
}

namespace cvd::gui {

// A channel's public link and "about" text.
class ChannelInfoSection : public ConversationInfoSection
{
    Q_OBJECT

public:
    ChannelInfoSection(const QString& title, QWidget* parent);

    void setPeer(base::CVPeerData* peer);
    base::CVChannel* channel() const { return m_channel; }

private:
    base::CVChannel* m_channel = nullptr;
};

} // namespace cvd::gui
