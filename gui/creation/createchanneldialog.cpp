/*
 * Fills the stepped creation dialog with a channel's title, description and public box. A private
 * channel is sent straight from step 0, a public one from the link step, and both go through
 * create() into the base class's send(), which handles the busy state and the answer. The base
 * calls back into showStep() on each step change.
 */
#include "gui/creation/createchanneldialog.h"

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int Gap = 12;

} // namespace

CreateChannelDialog::CreateChannelDialog()
    : CreateConversationDialog(AliasChecker::NewChannel)
    , m_title(makeDialogInput(this, tr("Title"), false, config::serverConfig().maxChannelTitleLength))
    , m_description(makeDialogInput(this, tr("Description"), false, config::serverConfig().maxAboutLength))
    , m_public(new Checkbox(this, tr("Public Channel"), StyleFont(px(14), 0, 0), px(16)))
{
    connect(m_title, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    // Called here and not in the base constructor, because setStep() calls showStep(), which is
    // pure virtual there and needs the inputs created above.
    setStep(0);
}

QWidget* CreateChannelDialog::showStep(int step)
{
    m_title->setVisible(step == 0);
    m_description->setVisible(step == 0);
    m_public->setVisible(step == 0);
    linkInput()->setVisible(step == LinkStep);
    setTitle(step == 0 ? tr("Create Channel") : tr("Channel Link"));
    setAcceptText(step == 0 ? tr("Next") : tr("Create Channel"));
    if (step == 0) {
        return m_title;
    }
    return linkInput();
}

bool CreateChannelDialog::validate()
{
    // Checked ahead of the step because either step can have a request under way: step 0 for a
    // private channel, the link step for a public one.
    if (isCreating()) {
        return false;
    }
    switch (step()) {
    case 0:
        return !m_title->text().isEmpty();
    case LinkStep:
        return checker()->isValid();
    default:
        return false;
    }
}

bool CreateChannelDialog::apply()
{
    if (step() == 0 && m_public->isChecked()) {
        setStep(LinkStep);
        return false;
    }
    if (step() == 0) {
        // A private channel is restricted and has no alias; the link step below passes the
        // opposite pair.
        create(true, QString());
    } else if (step() == LinkStep) {
        create(false, linkInput()->text());
    }
    return false;
}

void CreateChannelDialog::create(bool restricted, const QString& alias)
{
    // send() runs this function before it returns, so capturing this is enough and the texts are
    // read at the moment of the press.
    send([this, restricted, alias](base::ApiWrapper* api, base::ApiWrapper::Done done) {
        api->createChannel(m_title->text(), m_description->text(), restricted, alias, done);
    });
}

int CreateChannelDialog::contentHeight() const
{
    if (step() == LinkStep) {
        return linkStepHeight();
    }
    return m_title->sizeHint().height() + m_description->sizeHint().height() + m_public->sizeHint().height() +
           3 * px(Gap);
}

void CreateChannelDialog::layoutContent()
{
    if (step() == LinkStep) {
        layoutLinkStep();
        return;
    }
    const int w = contentWidth();
    m_title->setGeometry(0, 0, w, m_title->sizeHint().height());
    // The + 1 makes up for bottom() being the last row inside the title: with a height of 40 and
    // px(12) = 12 the description starts at 39 + 1 + 12 = 52, exactly 12 clear pixels below. One
    // gap here and two below give the three in contentHeight().
    m_description->setGeometry(0, m_title->geometry().bottom() + 1 + px(Gap), w,
                               m_description->sizeHint().height());
    m_public->resize(m_public->sizeHint());
    m_public->move(0, m_description->geometry().bottom() + 1 + 2 * px(Gap));
}

} // namespace cvd::gui
