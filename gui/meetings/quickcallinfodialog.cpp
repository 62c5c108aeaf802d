/*
 * Lays out a meeting's name, its join link and a note as labels, with two link buttons below. The
 * token and the name are fixed at construction, while the link is built from the organization id
 * and the token when the dialog is shown. Copying goes through the link label; mailing passes on
 * the organization id, name and token. minimumContentHeight() and layoutContent() add up the same
 * heights and gaps, so a change to one must be made in the other.
 */
#include "gui/meetings/quickcallinfodialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/applink.h"
#include "base/objects/cvchat.h"
#include "gui/meetings/meetinginvitations.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QCoreApplication>

namespace cvd::gui {

namespace {

TextButton* linkButton(QWidget* parent, const QString& text)
{
    auto* button = new TextButton(parent, text, TextButton::Link, guiStyle().color(ColorSlot::Accent),
                                  guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0));
    button->adjustSize();
    return button;
}

// A missing context or chat gives the word for an untitled meeting. A free function has no tr(),
// so the dialog's class name is passed as the translation context.
QString nameOf(base::Context* context, qint64 chatId)
{
    const base::CVChat* chat = context != nullptr ? context->model()->chat(chatId) : nullptr;
    return chat != nullptr ? chat->displayName()
                           : QCoreApplication::translate("cvd::gui::QuickCallInfoDialog", "Untitled");
}

} // namespace

// m_nameLabel is built from m_name, and members are initialized in the order of their declaration,
// so m_name must stay declared before it.
QuickCallInfoDialog::QuickCallInfoDialog(base::Context* context, qint64 chatId, const QString& inviteToken)
    : ContextDialog(context, tr("Quick meeting details"), tr("Ok"), QString(),
                    makeDialogStyle(guiStyle(), 360, 0, 30, 30))
    , m_token(inviteToken)
    , m_name(nameOf(context, chatId))
    , m_nameLabel(new Label(this, m_name, StyleFont(px(14), 0, 0)))
    , m_linkLabel(new Label(this, QString(), StyleFont(px(14), 0, 0), Qt::AlignLeft, -1, tr("Invite Link")))
    , m_noteLabel(
          new Label(this,
                    tr("Anyone who has %0 installed will be able to join meeting by following this link.")
                        .replace(QLatin1String("%0"), QLatin1String("Corvani")),
                    StyleFont(px(13), 0, 0)))
    , m_copy(linkButton(this, tr("Copy link")))
    , m_share(linkButton(this, tr("Share link by email")))
{
    m_noteLabel->setColors(guiStyle().color(ColorSlot::SecondaryText),
                           guiStyle().color(ColorSlot::SecondaryText));
    connect(m_copy, &AbstractButton::clicked, this, &QuickCallInfoDialog::copyLink);
    connect(m_share, &AbstractButton::clicked, this, &QuickCallInfoDialog::shareLink);
}

void QuickCallInfoDialog::onShown()
{
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_nameLabel, m_linkLabel, m_noteLabel, m_copy, m_share}) {
        widget->show();
    }
    // The link must be set before relayout(), which needs the label's height with its final text.
    // Without a context the label stays empty.
    if (base::Context* own = ContextMember::context()) {
        m_linkLabel->setText(makeCallLink(own->organizationId(), m_token));
    }
    relayout();
}

// With px(n) = n, labels 20, 40 and 36 high and buttons 18 high, this is 20 + 8 + 40 + 8 + 36 + 16
// + 18 + 8 + 18 = 172.
int QuickCallInfoDialog::minimumContentHeight(int width, int) const
{
    return m_nameLabel->heightForWidth(width) + px(8) + m_linkLabel->heightForWidth(width) + px(8) +
           m_noteLabel->heightForWidth(width) + px(16) + m_copy->height() + px(8) + m_share->height();
}

void QuickCallInfoDialog::layoutContent()
{
    const int width = contentWidth();
    int y = 0;
    for (Label* label : {m_nameLabel, m_linkLabel, m_noteLabel}) {
        label->setMaxWidth(width);
        label->setGeometry(0, y, width, label->heightForWidth(width));
        // The gap after the note is wider, to set the buttons apart from the text. With the
        // heights 20, 40 and 36 the labels start at 0, 28 and 76 and the buttons at 128 and 154,
        // so the last one, 18 high, ends at 172.
        y += label->height() + (label == m_noteLabel ? px(16) : px(8));
    }
    m_copy->move(0, y);
    m_share->move(0, y + m_copy->height() + px(8));
}

void QuickCallInfoDialog::copyLink()
{
    m_linkLabel->copyText();
    UiFacade::instance()->showMessage(tr("Call invite link has been copied to clipboard"), QString());
}

void QuickCallInfoDialog::shareLink()
{
    base::Context* own = ContextMember::context();
    // The null test comes first, so own is not dereferenced without a context; that case and a
    // failed mail give the same message.
    if (own == nullptr || !shareCallInviteByEmail(own->organizationId(), m_name, m_token)) {
        UiFacade::instance()->showMessage(tr("Unable to share meeting link"), QString());
    }
}

} // namespace cvd::gui
