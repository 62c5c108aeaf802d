/*
 * Offers three radio buttons whose numbers double as the privacy values exchanged with the context
 * and the server. The choice is loaded from the context's model when the dialog is shown and
 * replaced whenever a change notification arrives. Saving sends the checked value through the
 * context's API wrapper and keeps the operation in m_save, which the destructor cancels; the
 * dialog finishes on success and stays open on failure.
 */
#include "gui/dialogs/userstatusprivacydialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "core/applog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/label.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"
#include "tl/core/error.h"

namespace cvd::gui {

UserStatusPrivacyDialog::UserStatusPrivacyDialog()
    : ContextDialog(tr("Last Seen Privacy"), tr("Save"), QString(),
                    makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_title(new Label(this, tr("Who can see my online status"), StyleFont(px(14), 0, 0)))
    , m_everybody(new RadioButton(this, 0, tr("Everybody"), StyleFont(px(14), 0, 0)))
    , m_contacts(new RadioButton(this, 1, tr("My Contacts"), StyleFont(px(14), 0, 0)))
    , m_nobody(new RadioButton(this, 2, tr("Nobody"), StyleFont(px(14), 0, 0)))
    , m_group(new ButtonsGroup(this))
{
    m_title->setColors(guiStyle().color(ColorSlot::SecondaryText),
                       guiStyle().color(ColorSlot::SecondaryText));
    m_title->adjustSize();
    for (RadioButton* button : {m_everybody, m_contacts, m_nobody}) {
        // Sizes are settled here because contentHeight() and layoutContent() use the buttons'
        // actual geometry.
        button->adjustSize();
        m_group->addButton(button);
    }
}

// Maps a privacy value to its radio button, so 1 gives the contacts button; values outside 0 to 2
// give null, which callers must expect.
RadioButton* UserStatusPrivacyDialog::button(int value) const
{
    switch (value) {
    case 0:
        return m_everybody;
    case 1:
        return m_contacts;
    case 2:
        return m_nobody;
    default:
        return nullptr;
    }
}

UserStatusPrivacyDialog::~UserStatusPrivacyDialog()
{
    // The request's callbacks capture this without a guard, so the operation must not outlive the
    // dialog.
    m_save.cancel();
}

void UserStatusPrivacyDialog::onShown()
{
    // Without a context there is no setting to read, and the group keeps its present state.
    if (base::Context* own = context()) {
        m_group->setCheckedId(own->model()->statusPrivacy());
    }
}

void UserStatusPrivacyDialog::onStatusPrivacyChanged(int value)
{
    // A change arriving while the dialog is open also replaces a choice not yet saved.
    m_group->setCheckedId(value);
}

bool UserStatusPrivacyDialog::apply()
{
    int value = m_group->checkedId();
    if (value >= 3) {
        value = 0;
    }
    base::Context* own = context();
    // Saving needs a context; without one the error is shown before the busy state or any request
    // begins.
    if (own == nullptr) {
        UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
        return false;
    }
    setBusy(true);
    m_save = own->apiWrapper()->updateUserStatusPrivacy(
        value,
        [this] {
            setBusy(false);
            finish();
        },
        [this](const Error& error) {
            log(nullptr, LogLevel::Error, 0, "TLPUpdateUserStatusPrivacy", error.toString());
            setBusy(false);
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
        });
    // The outcome is not known yet, so closing is left to the success callback. After a failure
    // the chosen button stays checked and saving can be repeated.
    return false;
}

int UserStatusPrivacyDialog::contentHeight() const
{
    // Four widgets have three gaps between them; layoutContent() uses the same px(16), so the two
    // must change together.
    return m_title->height() + m_everybody->height() + m_contacts->height() + m_nobody->height() + 3 * px(16);
}

void UserStatusPrivacyDialog::layoutContent()
{
    m_title->move(0, 0);
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a title 20 high at y 0
    // has bottom 19, and the gap starts at 20.
    int y = m_title->geometry().bottom() + 1 + px(16);
    for (RadioButton* button : {m_everybody, m_contacts, m_nobody}) {
        button->move(0, y);
        y = button->geometry().bottom() + 1 + px(16);
    }
}

} // namespace cvd::gui
