#include "gui/creation/createchanneldialog.h"

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/creation/aliasfield.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

#include <QPointer>

namespace cvd::gui {

namespace {

constexpr int Gap = 12;
constexpr int StatusGap = 16;

} // namespace

CreateChannelDialog::CreateChannelDialog()
    : ContextDialog(tr("Next"), tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_checker(new AliasChecker(AliasChecker::NewChannel, this))
    , m_title(makeDialogInput(this, tr("Title"), false, config::serverConfig().maxChannelTitleLength))
    , m_description(makeDialogInput(this, tr("Description"), false, config::serverConfig().maxAboutLength))
    , m_public(new Checkbox(this, tr("Public Channel"), StyleFont(px(14), 0, 0), px(16)))
    , m_link(makeAliasInput(this, context() != nullptr ? context()->organizationId() : 0))
{
    connect(m_title, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    connect(m_link, &QLineEdit::textChanged, m_checker, &AliasChecker::check);
    connect(m_checker, &AliasChecker::stateChanged, this, [this] {
        m_link->setAccessibleDescription(aliasStatusText(m_checker->state()));
        updateAcceptButton();
        update();
    });
    setStep(0);
}

void CreateChannelDialog::setStep(int step)
{
    m_step = step;
    m_title->setVisible(step == 0);
    m_description->setVisible(step == 0);
    m_public->setVisible(step == 0);
    m_link->setVisible(step == 1);
    setTitle(step == 0 ? tr("Create Channel") : tr("Channel Link"));
    setAcceptText(step == 0 ? tr("Next") : tr("Create Channel"));
    LineInput* first = step == 0 ? m_title : m_link;
    setFocusProxy(first);
    first->setFocus(Qt::OtherFocusReason);
    relayout();
    updateAcceptButton();
    refade();
}

bool CreateChannelDialog::validate()
{
    if (m_creating) {
        return false;
    }
    switch (m_step) {
    case 0:
        return !m_title->text().isEmpty();
    case 1:
        return m_checker->isValid();
    default:
        return false;
    }
}

bool CreateChannelDialog::apply()
{
    if (m_step == 0 && m_public->isChecked()) {
        setStep(1);
        return false;
    }
    if (m_step == 0) {
        create(true, QString());
    } else if (m_step == 1) {
        create(false, m_link->text());
    }
    return false;
}

void CreateChannelDialog::create(bool restricted, const QString& alias)
{
    base::Context* own = context();
    if (own == nullptr || m_creating) {
        return;
    }
    m_creating = true;
    setBusy(true);
    QPointer<CreateChannelDialog> self(this);
    own->apiWrapper()->createChannel(
        m_title->text(), m_description->text(), restricted, alias, [self](bool created) {
            if (self.isNull()) {
                return;
            }
            self->m_creating = false;
            if (created) {
                self->finish();
                return;
            }
            self->setBusy(false);
            self->updateAcceptButton();
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
        });
}

int CreateChannelDialog::contentHeight() const
{
    if (m_step == 1) {
        return m_link->sizeHint().height() + StyleFont(px(14), 0, 0)->height + px(StatusGap);
    }
    return m_title->sizeHint().height() + m_description->sizeHint().height() + m_public->sizeHint().height() +
           3 * px(Gap);
}

void CreateChannelDialog::layoutContent()
{
    const int w = contentWidth();
    if (m_step == 1) {
        m_link->setGeometry(0, 0, w, m_link->sizeHint().height());
        return;
    }
    m_title->setGeometry(0, 0, w, m_title->sizeHint().height());
    m_description->setGeometry(0, m_title->geometry().bottom() + 1 + px(Gap), w,
                               m_description->sizeHint().height());
    m_public->resize(m_public->sizeHint());
    m_public->move(0, m_description->geometry().bottom() + 1 + 2 * px(Gap));
}

void CreateChannelDialog::paintContent(QPainter& painter)
{
    if (m_step == 1) {
        paintAliasStatus(painter, m_checker->state(), m_link);
    }
}

} // namespace cvd::gui
