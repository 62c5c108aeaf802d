/*
 * Puts a scrolling list of one chat's voice messages into a pop-up of fixed content size.
 * setHistory() selects the chat, and layoutContent() places the scroll area and passes its width
 * on to the list.
 */
#include "gui/media/audio/audiooverviewpopup.h"

#include "gui/media/overview/mediaoverviewcontent.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"

namespace cvd::gui {

AudioOverviewPopup::AudioOverviewPopup(QWidget* parent, base::Context* context)
    : ToolBox(parent)
    , ContextMember(context)
    , m_scrollArea(new ScrollArea(this, ScrollArea::NoAutoShow))
    , m_content(new MediaOverviewContent(this, m_scrollArea, context))
{
    m_scrollArea->setWidget(m_content);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    adjustToContent();
}

void AudioOverviewPopup::setHistory(base::History* history)
{
    m_content->setHistory(history, base::SharedMediaType::VoiceMessages);
}

int AudioOverviewPopup::contentWidth() const
{
    return px(450) - px(24);
}

int AudioOverviewPopup::contentHeight() const
{
    return px(250);
}

void AudioOverviewPopup::layoutContent()
{
    // Insets the list by the shadow and half the corner value: a shadow of 8 and a corner of 6
    // give 11 on both axes.
    const int offset = shadowSize() + cornerValue() / 2;
    m_scrollArea->setGeometry(offset, offset, contentWidth(), contentHeight());
    m_content->setAvailableWidth(m_scrollArea->width(), true);
}

} // namespace cvd::gui
