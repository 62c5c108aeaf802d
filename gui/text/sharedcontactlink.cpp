/*
 * Looks the user up in the context's model at the time of the click, not when the link is made, so
 * a link that copied a number before may open a profile once the model knows the user.
 */
#include "gui/text/sharedcontactlink.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "gui/text/linkactions.h"

#include <QApplication>
#include <QClipboard>

namespace cvd::base {

void SharedContactLink::onClick()
{
    LinkActions* actions = LinkActions::current();
    if (CVUser* user = m_context->model()->user(qint64(m_userId))) {
        // What the sender shared stays with the message, which shows it: it never becomes the
        // user's own details in the registry.
        if (actions != nullptr) {
            actions->showPeerInfo(user);
        }
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    QString copied;
    // The phone number goes first; the e-mail is copied only without one. With neither, the
    // clipboard stays as it is and no message appears.
    if (!m_phone.isEmpty()) {
        clipboard->setText(m_phone);
        copied = QApplication::tr("Phone number copied to clipboard.");
    } else if (!m_email.isEmpty()) {
        clipboard->setText(m_email);
        copied = QApplication::tr("Email copied to clipboard.");
    }
    if (!copied.isEmpty() && actions != nullptr) {
        actions->showMessage(copied);
    }
}

bool SharedContactLink::equals(const Link* other) const
{
    // The cast gives null for a null pointer or another kind of link, which then compares unequal.
    const auto* link = dynamic_cast<const SharedContactLink*>(other);
    return link != nullptr && link->m_context == m_context && link->m_userId == m_userId &&
           link->m_phone == m_phone && link->m_email == m_email;
}

} // namespace cvd::base
