#pragma once

#include "gui/text/link.h"
#include "gui/text/richtext.h"

namespace cvd::base {
class CVSender;
}

namespace cvd::gui {

// The "Forwarded from" line of a forwarded message, with the link to its source.
class ForwardInfo
{
public:
    // False when the sender is the one shown already.
    bool setSender(base::CVSender* source);
    base::CVSender* sender() const { return m_sender; }
    const RichText& line() const { return m_line; }
    const base::LinkPtr& link() const { return m_link; }
    int height() const { return m_height; }
    void setHeight(int height) { m_height = height; }

private:
    base::CVSender* m_sender = nullptr;
    bool m_set = false;
    RichText m_line;
    base::LinkPtr m_link;
    int m_height = 0;
};

} // namespace cvd::gui
