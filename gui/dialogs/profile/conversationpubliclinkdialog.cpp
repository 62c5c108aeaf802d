#include "gui/dialogs/profile/conversationpubliclinkdialog.h"

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/peerlinks.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/profile/aliasstatus.h"
#include "gui/dialogs/profile/requestoutcome.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "tl/generated/alias.h"

#include <QRegularExpressionValidator>

namespace cvd::gui {

namespace {

constexpr int InputTitleFontSlot = 14;

} // namespace

ConversationPublicLinkDialog::ConversationPublicLinkDialog(base::CVPeerData* conversation)
    : ContextDialog(tr("Public Link"), tr("Save"), tr("Close"), makeDialogStyle(guiStyle(), 320, 0, 30, 30))
    , m_conversation(conversation)
    , m_checker(new AliasChecker(conversation->asConversation()->aliasType(),
                                 conversation->asConversation()->alias(), this))
    , m_input(new LineInput(this, base::makePeerLink(quint32(conversation->organizationId()), QString()),
                            config::serverConfig().maxAliasLength, StyleFont(px(13), 0, 0),
                            guiStyle().font(InputTitleFontSlot), 0, 0))
{
    m_input->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-zA-Z0-9_]+$")), m_input));
    m_input->setText(conversation->asConversation()->alias());
    connect(m_input, &QLineEdit::textChanged, m_checker, &AliasChecker::check);
    connect(m_checker, &AliasChecker::stateChanged, this, [this] {
        m_input->setAccessibleDescription(aliasStatusLine(*m_checker));
        updateAcceptButton();
        update();
    });
    setFocusProxy(m_input);
}

bool ConversationPublicLinkDialog::validate()
{
    return m_checker->isValid() || m_checker->state() == AliasChecker::Failed;
}

bool ConversationPublicLinkDialog::apply()
{
    switch (m_checker->state()) {
    case AliasChecker::Available:
    case AliasChecker::Cleared:
        if (context() == nullptr) {
            return true;
        }
        setBusy(true);
        context()->apiWrapper()->updateConversationAlias(m_conversation, m_input->text(),
                                                         requestOutcome(this));
        return false;
    case AliasChecker::Unchanged:
        return true;
    case AliasChecker::Failed:
        m_checker->retry();
        return false;
    default:
        m_input->setError(true, QString());
        return false;
    }
}

int ConversationPublicLinkDialog::contentHeight() const
{
    return m_input->sizeHint().height() + aliasStatusHeight();
}

void ConversationPublicLinkDialog::layoutContent()
{
    m_input->setGeometry(0, 0, contentWidth(), m_input->sizeHint().height());
}

void ConversationPublicLinkDialog::paintContent(QPainter& painter)
{
    paintAliasStatus(painter, *m_checker, m_input->geometry().bottomLeft());
}

} // namespace cvd::gui
