#pragma once

#include "base/context/contextmember.h"
#include "gui/widgets/toolbox.h"

namespace cvd::base {
class History;
}

namespace cvd::gui {

class MediaOverviewContent;
class ScrollArea;

// The list of a chat's voice messages that the audio bar shows while the pointer is over its
// track's name or time.
class AudioOverviewPopup : public ToolBox, public base::ContextMember
{
    Q_OBJECT

public:
    AudioOverviewPopup(QWidget* parent, base::Context* context);

    void setHistory(base::History* history);
    MediaOverviewContent* content() const { return m_content; }
    int contentWidth() const override;
    int contentHeight() const override;

protected:
    void layoutContent() override;

private:
    ScrollArea* m_scrollArea;
    MediaOverviewContent* m_content;
};

} // namespace cvd::gui
