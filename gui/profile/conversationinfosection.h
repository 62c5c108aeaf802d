#pragma once

#include "gui/profile/infosection.h"

#include <functional>

namespace cvd::base {
class CVConversationPeer;
class CVPeerData;
} // namespace cvd::base

namespace cvd::gui {

// The base of the three conversation info sections: the link row, clickable for the
// conversation's administrators, whose action the kind gives.
class ConversationInfoSection : public InfoSection
{
    Q_OBJECT

public:
    ConversationInfoSection(const QString& title, QWidget* parent);

protected:
    // Appends a one-line row in the conversation sections' colours.
    TextButton* addRow(const QString& caption, std::function<QString()> text, std::function<void()> onClick,
                       std::function<bool()> isClickable);
    // The public link from the alias, "not set" without one; empty for a private conversation.
    static QString publicLinkText(const base::CVConversationPeer* conversation);
    static bool isAdminOrCreator(const base::CVConversationPeer* conversation);
};

} // namespace cvd::gui
