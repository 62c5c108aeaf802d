/*
 * Shows a community's name above two buttons of its own, leaving the texts of the standard dialog
 * buttons empty. Accepting runs the stored action and finishes at once. Declining goes to the
 * server first: both buttons are inactive meanwhile, and the dialog finishes after a success or
 * becomes usable again after an error.
 */
#include "gui/creation/invitationdialog.h"

#include "core/applog.h"
#include "gui/creation/registerinorganizationdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int NameFontSize = 15;
constexpr int LabelGap = 16;
constexpr int ButtonGap = 8;

} // namespace

InvitationDialog::InvitationDialog(int organizationId, const QString& name, std::function<void()> onAccept)
    : Dialog(tr("Invitation"), QString(), QString(), makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_organizationId(organizationId)
    , m_organizationName(name)
    , m_onAccept(std::move(onAccept))
    , m_name(new Label(this, name, StyleFont(px(NameFontSize), 0, 0)))
    , m_accept(new FlatButton(this, tr("Accept"), guiStyle().color(ColorSlot::ButtonAccent), px(16), px(10),
                              guiStyle().font(FontSlot::Bold)))
    , m_decline(new FlatButton(this, tr("Decline"), guiStyle().color(ColorSlot::DialogError), px(16), px(10),
                               guiStyle().font(FontSlot::Bold)))
{
    m_decline->setTextColor(guiStyle().color(ColorSlot::White));
    // The button belongs to this class and not to the base dialog, so the step from a successful
    // apply to finish has to be made here.
    connect(m_accept, &FlatButton::clicked, this, [this] {
        if (apply()) {
            finish();
        }
    });
    connect(m_decline, &FlatButton::clicked, this, &InvitationDialog::decline);
}

InvitationDialog* InvitationDialog::leadingToRegistration(int organizationId, const QString& name)
{
    // The id and the name are captured by value, because the action is stored and runs long after
    // this function's reference parameter may have gone.
    return new InvitationDialog(organizationId, name, [organizationId, name] {
        UiFacade::instance()->showDialog(new RegisterInOrganizationDialog(organizationId, name),
                                         OutsideClick::Closes, OtherDialogs::Kept);
    });
}

bool InvitationDialog::apply()
{
    // Calling an empty std::function throws, so a dialog built without an action just closes on
    // accept.
    if (m_onAccept) {
        m_onAccept();
    }
    return true;
}

void InvitationDialog::setButtonsActive(bool active)
{
    m_accept->setActive(active);
    m_decline->setActive(active);
}

void InvitationDialog::decline()
{
    // Done before the request so that the user can neither decline twice nor accept an invitation
    // while its refusal is under way.
    setButtonsActive(false);
    const int id = m_organizationId;
    m_api.declineInvitation(id, [this, id](bool declined) {
        if (declined) {
            log(nullptr, LogLevel::Info, 0,
                QStringLiteral("invitation to organization(%1) declined").arg(id));
            finish();
            return;
        }
        UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
        setButtonsActive(true);
    });
}

int InvitationDialog::contentHeight() const
{
    return m_name->sizeHint().height() + m_accept->height() + m_decline->height() + px(ButtonGap) +
           px(LabelGap);
}

void InvitationDialog::layoutContent()
{
    const int w = contentWidth();
    const QSize label = m_name->sizeHint();
    // Centres the name and limits it to the content width. With a width of 240, a label of 100
    // starts at 70, while one of 300 is cut to 240 and starts at 0 instead of at a negative
    // position.
    m_name->setGeometry((w - qMin(label.width(), w)) / 2, 0, qMin(label.width(), w), label.height());
    m_accept->setSize(w, m_accept->height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a label 20 high,
    // buttons 40 high and a scale of 1, accept starts at 19 + 1 + 16 = 36 and decline at 75 + 1 +
    // 8 = 84, ending at the 124 that contentHeight gives.
    m_accept->move(0, m_name->geometry().bottom() + 1 + px(LabelGap));
    m_decline->setSize(w, m_decline->height());
    m_decline->move(0, m_accept->geometry().bottom() + 1 + px(ButtonGap));
}

} // namespace cvd::gui
