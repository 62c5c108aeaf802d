/*
 * Fills two inputs with the channel's present title and description and sends both when the user
 * saves. The accept button follows the title, which must not be empty, while the description may
 * be. Saving sets the dialog busy and returns false, and the handler made by requestOutcome takes
 * over when the answer comes.
 */
#include "gui/creation/editchanneldialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvchannel.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/dialogs/profile/requestoutcome.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int Gap = 12;

} // namespace

EditChannelDialog::EditChannelDialog(base::CVConversationPeer* channel)
    : ContextDialog(tr("Channel Details"), tr("Save"), tr("Close"),
                    makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_channel(channel)
    , m_title(makeDialogInput(this, tr("Title"), false, config::serverConfig().maxChannelTitleLength))
    , m_description(makeDialogInput(this, tr("Description"), false, config::serverConfig().maxAboutLength))
{
    connect(m_title, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    setFocusProxy(m_title);
}

void EditChannelDialog::onShown()
{
    m_title->setText(m_channel->displayName());
    // The description comes from the channel object, so the input is left untouched when the peer
    // has none.
    if (const base::CVChannel* channel = m_channel->asChannel()) {
        m_description->setText(channel->about());
    }
    if (context() != nullptr) {
        context()->apiWrapper()->getFullConversation(m_channel);
    }
}

bool EditChannelDialog::validate()
{
    return !m_title->text().isEmpty();
}

bool EditChannelDialog::apply()
{
    // With no context nothing can be sent, so true is returned to let the dialog close instead of
    // waiting for an answer that cannot come.
    if (context() == nullptr) {
        return true;
    }
    setBusy(true);
    context()->apiWrapper()->editChannelInfo(m_channel, m_title->text(), m_description->text(),
                                             requestOutcome(this));
    return false;
}

int EditChannelDialog::contentHeight() const
{
    // Must agree with layoutContent. With inputs 40 high and a scale of 1, the description starts
    // at 40 + 12 = 52 and the content is 92 high.
    return m_title->sizeHint().height() + px(Gap) + m_description->sizeHint().height();
}

void EditChannelDialog::layoutContent()
{
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(0, 0, contentWidth(), titleHeight);
    m_description->setGeometry(0, titleHeight + px(Gap), contentWidth(), m_description->sizeHint().height());
}

} // namespace cvd::gui
