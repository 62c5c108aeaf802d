/*
 * Collects guests as tiles in m_guests and sends them in one invitation when the dialog is
 * accepted. addGuest sorts the typed text into phone or e-mail, lets isAdded turn down repeats,
 * and appends a tile holding the text as typed. That tile list is the one store of guests:
 * validate, apply and the layout methods read it, and closing a tile drops the guest. The loops
 * cast its items to EmailPhoneItem without a check, so nothing else may be put into the list.
 */
#include "gui/calls/dialogs/callinvitationdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/conferencecall.h"
#include "gui/calls/dialogs/emailphoneitem.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/tiles/tilelayoutwidget.h"

#include <QRegularExpression>

namespace cvd::gui {

namespace {

constexpr int RowHeight = 46;
constexpr int Gap = 12;
constexpr int InputLength = 40;

} // namespace

CallInvitationDialog::CallInvitationDialog(base::ConferenceCall* call)
    : ContextDialog(tr("Add Guests"), tr("Send"), tr("Cancel"),
                    guiStyle().dialogStyle(DialogKind::CallInvitation))
    , m_input(new LineInput(this, tr("Email / Phone"), InputLength, StyleFont(px(14), 0, 0),
                            StyleFont(px(14), 0, 0), 0, LineInput::AnyText))
    , m_hint(new Label(this, tr("You can add guests by entering an email or phone number"),
                       StyleFont(px(14), 0, 0)))
    , m_listLabel(new Label(this, tr("Guests list"), StyleFont(px(14), 0, 1)))
    , m_addButton(new IconButton(this, *guiStyle().icon(IconSlot::ActionsButton), px(25),
                                 StyleColor(Qt::transparent), 0, StyleColor(Qt::transparent)))
    , m_guests(new TileLayoutWidget(this, px(RowHeight)))
{
    setDialogId(QStringLiteral("dlg_call_invitation"));
    setAccessibleName(title());
    setConferenceCall(call);
    m_input->setMandatory(true);
    m_input->setAccessibleName(tr("Email / Phone"));
    m_hint->setColors(guiStyle().color(ColorSlot::SecondaryText), guiStyle().color(ColorSlot::SecondaryText));
    m_listLabel->setColors(guiStyle().color(ColorSlot::DialogText), guiStyle().color(ColorSlot::DialogText));
    m_addButton->setAccessibleName(tr("Add guest"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_guests->setAccessibleName(tr("Guests list"));
    m_guests->setFrameWidth(px(4));
    m_guests->setTileSpacing(0);
    m_guests->setCloseButtonMode(TileLayout::CloseOnHovered);
    m_guests->setEmptyText(tr("Empty"), StyleColor(), Qt::AlignLeft | Qt::AlignTop);
    connect(m_addButton, &AbstractButton::clicked, this, &CallInvitationDialog::addGuest);
    // The tile is looked up while its id is still in the list. It is deleted only when removeItem
    // reports success, so a tile that stays listed is never freed.
    connect(m_guests, &TileLayoutWidget::itemClosed, this, [this](qint64 id) {
        TileLayoutItem* guest = m_guests->item(id);
        if (m_guests->removeItem(id)) {
            delete guest;
        }
        relayout();
    });
}

QString CallInvitationDialog::normalizedPhone(const QString& text)
{
    // Only whitespace, dots and hyphens are dropped, so "1 202-555.01" becomes "+120255501".
    // Brackets and letters stay, and a plus already in front is not doubled.
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("[\\s.-]")));
    return digits.startsWith(QLatin1Char('+')) ? digits : QLatin1Char('+') + digits;
}

// Phones are compared in normalized form, so "44 20-1" matches "+44201"; e-mails are compared as
// typed apart from letter case.
bool CallInvitationDialog::isAdded(const QString& text, bool phone) const
{
    for (int i = 0; i < m_guests->count(); ++i) {
        const auto* guest = static_cast<const EmailPhoneItem*>(m_guests->itemAt(i));
        if (phone ? normalizedPhone(guest->text()) == normalizedPhone(text)
                  : guest->text().compare(text, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void CallInvitationDialog::addGuest()
{
    // Clears the message of the previous attempt, which would otherwise stay beside text that is
    // now accepted.
    m_input->setError(false, QString());
    const QString text = m_input->text();
    qint32 kind = 0;
    // isValid judges by the validation set just before it, so the order decides the kind: phone is
    // tried first, and e-mail only when that fails.
    m_input->setValidation(LineInput::Phone, QString());
    if (m_input->isValid()) {
        if (isAdded(text, true)) {
            m_input->setError(true, tr("This phone number is already added"));
            return;
        }
        kind = EmailPhoneItem::PhoneKind;
    } else {
        m_input->setValidation(LineInput::Email, QString());
        if (!m_input->isValid()) {
            m_input->setError(true, tr("Not a correct email or phone number"));
            return;
        }
        if (isAdded(text, false)) {
            m_input->setError(true, tr("This email is already added"));
            return;
        }
        kind = EmailPhoneItem::EmailKind;
    }
    // The tile keeps the typed form for display; apply normalizes phones when it builds the
    // request.
    m_guests->addItem(new EmailPhoneItem(m_guests, text, kind));
    relayout();
}

bool CallInvitationDialog::validate()
{
    return !m_guests->isEmpty();
}

bool CallInvitationDialog::apply()
{
    base::ConferenceCall* call = conferenceCall();
    // With no call, context or guests there is nothing to send, and the dialog is still allowed to
    // finish.
    if (call == nullptr || context() == nullptr || m_guests->isEmpty()) {
        return true;
    }
    QStringList phones;
    QStringList emails;
    for (int i = 0; i < m_guests->count(); ++i) {
        const auto* guest = static_cast<const EmailPhoneItem*>(m_guests->itemAt(i));
        if (guest->kind() == EmailPhoneItem::PhoneKind) {
            const QString phone = normalizedPhone(guest->text());
            // Phones are checked for repeats once more in their final form, since guests() lets
            // other code add tiles without passing through addGuest.
            if (!phones.contains(phone)) {
                phones.append(phone);
            }
        } else {
            emails.append(guest->text());
        }
    }
    // A refusal is told through the wrapper's boxes.
    context()->apiWrapper()->sendConferenceCallInvitation(call, phones, emails);
    return true;
}

int CallInvitationDialog::contentHeight() const
{
    // The three gaps are those layoutContent puts between input, hint, label and list; a change in
    // one method needs the same change in the other.
    return m_guests->contentHeight() + m_listLabel->heightForWidth(width()) +
           m_hint->heightForWidth(width()) + m_input->sizeHint().height() + 3 * px(Gap);
}

void CallInvitationDialog::layoutContent()
{
    const int w = width();
    const QSize add = m_addButton->sizeHint();
    const int inputHeight = m_input->sizeHint().height();
    // The input leaves room for the button and a small gap; qMax keeps its width from going
    // negative in a very narrow dialog.
    m_input->setGeometry(0, 0, qMax(0, w - px(4) - add.width()), inputHeight);
    m_addButton->setGeometry(m_input->geometry().right() + 1 + px(4), inputHeight - px(4) - add.height(),
                             add.width(), add.height());
    int y = inputHeight + px(Gap);
    const int hintHeight = m_hint->heightForWidth(w);
    m_hint->setGeometry(0, y, w, hintHeight);
    y += hintHeight + px(Gap);
    const int labelHeight = m_listLabel->heightForWidth(w);
    m_listLabel->setGeometry(0, y, w, labelHeight);
    y += labelHeight + px(Gap);
    // The width goes in before the relayout and before contentHeight is read, because the number
    // of tile rows depends on it.
    m_guests->setAvailableWidth(w, true);
    m_guests->relayout();
    // The list fills the space left below y, or grows past it when its tiles need more.
    m_guests->setGeometry(0, y, w, qMax(m_guests->contentHeight(), height() - y));
}

void CallInvitationDialog::onConferenceCallDestroyed()
{
    finish();
}

} // namespace cvd::gui
