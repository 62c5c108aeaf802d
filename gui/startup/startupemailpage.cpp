/*
 * Holds the five forms of the e-mail sign-in and shows one at a time above a shared Next button.
 * m_current selects the form that is visible, takes the focus, is validated and is submitted, and
 * setCurrentContent() keeps all of that in step when it changes. submitCurrent() hands the form a
 * continuation that says where success leads: from log-in to the organization page, from sign-up
 * and recovery to their verification form. A finished verification fades the page out, and the end
 * of the fade leads to the organization page.
 */
#include "gui/startup/startupemailpage.h"

#include "gui/startup/logincontent.h"
#include "gui/startup/passwordrecoverycontent.h"
#include "gui/startup/recoveryverificationcontent.h"
#include "gui/startup/signupcontent.h"
#include "gui/startup/signupverificationcontent.h"
#include "gui/startup/startupscreen.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/switchbar.h"
#include "gui/widgets/textbutton.h"

namespace cvd::gui {

namespace {

constexpr int SlideMs = 300;
constexpr int FadeMs = 3000;

int s2()
{
    return px(24);
}

} // namespace

StartupEmailPage::StartupEmailPage(QWidget* parent)
    : StartupPage(parent, NoDoneButton, px(350))
    , m_tabs(new SwitchBar(this, QSize(px(175), px(30)), px(3), guiStyle().font(FontSlot::Bold),
                           guiStyle().color(ColorSlot::ButtonAccent), false))
    , m_next(new FlatButton(this, tr("Next"), guiStyle().color(ColorSlot::ButtonAccent), px(30), px(12),
                            guiStyle().font(FontSlot::Bold)))
    , m_phone(new TextButton(this, tr("LOGIN BY PHONE"), 0, guiStyle().color(ColorSlot::ButtonAccent),
                             guiStyle().color(ColorSlot::InfoLabel), guiStyle().font(FontSlot::Bold)))
{
    // The tab ids are the Content values, so a selected id can serve as an index into m_contents.
    m_tabs->addItem(Login, tr("LOGIN"));
    m_tabs->addItem(Signup, tr("SIGNUP"));
    m_tabs->relayout();
    m_tabs->setAccessibleName(tr("Log in or sign up"));
    m_tabs->selectItem(Login, true);
    // The inputs of the forms report to validate(), which uses m_next and the form at m_current;
    // the button is therefore created before them, and Login is the first form made.
    m_contents[Login] = new LoginContent(this, this);
    m_contents[Signup] = new SignupContent(this, this, QString());
    m_contents[Recovery] = new PasswordRecoveryContent(this, this, QString());
    m_contents[SignupVerification] =
        new SignupVerificationContent(this, this, tr("Password"), tr("Confirm Password"));
    m_contents[RecoveryVerification] =
        new RecoveryVerificationContent(this, this, tr("New Password"), tr("Confirm New Password"));
    connect(m_next, &FlatButton::clicked, this, &StartupEmailPage::submitCurrent);
    connect(m_phone, &TextButton::clicked, this, [this] {
        if (StartupScreen* screen = startupScreen()) {
            screen->moveToPage(StartupScreen::PhonePage);
        }
    });
    // Connected only after the array is filled, because setCurrentContent() dereferences its
    // entries and they start out null.
    connect(m_tabs, &SwitchBar::itemSelected, this,
            [this](int id) { setCurrentContent(id == Login ? Login : Signup, true); });
    applyVisibility();
}

// Asks the form on display whichever input changed, so edits in a hidden form cannot enable the
// button for it.
void StartupEmailPage::validate()
{
    m_next->setActive(m_contents[size_t(m_current)]->isValid());
}

void StartupEmailPage::setCurrentContent(int index, bool focus)
{
    m_current = index;
    StartupEmailPageContent* shown = m_contents[size_t(index)];
    shown->clearErrors();
    m_next->setActive(shown->isValid());
    if (focus) {
        shown->setFocus(Qt::OtherFocusReason);
    }
    // Steps back from recovery or sign-up verification arrive here without a tab click, so the bar
    // is set to match the form.
    if (index == Login || index == Signup) {
        m_tabs->selectItem(index, false);
    }
    applyVisibility();
    relayout();
}

// Makes the visible widgets follow m_current. The tabs and the phone button belong to log-in and
// sign-up only.
void StartupEmailPage::applyVisibility()
{
    setFocusProxy(m_contents[size_t(m_current)]);
    for (int i = 0; i < ContentCount; ++i) {
        m_contents[size_t(i)]->setVisible(i == m_current);
    }
    const bool tabs = m_current == Login || m_current == Signup;
    m_tabs->setVisible(tabs);
    m_phone->setVisible(tabs);
}

void StartupEmailPage::prepare()
{
    m_pendingEmail.clear();
    // Emptying the inputs may run validate() while m_current still names the form of the last
    // visit, so the button is set again below, once Login is current.
    for (StartupEmailPageContent* content : m_contents) {
        content->reset();
    }
    setLogoVisible(true);
    setBackVisible(true);
    setBusy(false);
    m_current = Login;
    m_contents[Login]->clearErrors();
    m_next->setActive(m_contents[Login]->isValid());
    m_tabs->selectItem(Login, true);
    applyVisibility();
    relayout();
    relayout();
}

void StartupEmailPage::submitCurrent()
{
    const int index = m_current;
    std::function<void()> onDone;
    switch (index) {
    case Login:
        onDone = [this] { proceed(); };
        break;
    case Signup:
        onDone = [this] { setCurrentContent(SignupVerification, true); };
        break;
    case Recovery:
        onDone = [this] { setCurrentContent(RecoveryVerification, true); };
        break;
    // Covers both verification forms. The page is not left here: proceed() follows from
    // onAnimationFinished() when the fade ends.
    default:
        onDone = [this] {
            setLogoVisible(false);
            hideAnimated(FadeMs);
        };
        break;
    }
    m_contents[size_t(index)]->submit(std::move(onDone));
}

// The form's request is answered later, so the page is never left from here; the continuation
// given to submit() does that.
bool StartupEmailPage::canProceed()
{
    submitCurrent();
    return false;
}

void StartupEmailPage::proceed()
{
    if (StartupScreen* screen = startupScreen()) {
        screen->moveToPage(StartupScreen::OrganizationPage);
    }
}

void StartupEmailPage::slideToContent(int index, int direction)
{
    // The picture must be taken before the form changes, as it is the old view that slides away.
    const QPixmap snapshot = grab(rect());
    setCurrentContent(index, false);
    slideTo(snapshot, direction, SlideMs);
}

void StartupEmailPage::showRecovery()
{
    slideToContent(Recovery, FromRight);
}

// Goes back one form at a time: recovery verification to recovery, recovery to log-in, sign-up
// verification to sign-up. Log-in and sign-up leave for the phone page.
void StartupEmailPage::back()
{
    switch (m_current) {
    case Recovery:
        slideToContent(Login, FromLeft);
        break;
    case SignupVerification:
        slideToContent(Signup, FromLeft);
        break;
    case RecoveryVerification:
        slideToContent(Recovery, FromLeft);
        break;
    default:
        if (StartupScreen* screen = startupScreen()) {
            screen->moveToPage(StartupScreen::PhonePage);
        }
        break;
    }
}

void StartupEmailPage::showChildren()
{
    StartupPage::showChildren();
    // Runs after the base class so that the other forms are hidden again whatever it has shown.
    applyVisibility();
}

void StartupEmailPage::onAnimationFinished(int kind)
{
    StartupPage::onAnimationFinished(kind);
    if (kind == FadingOut) {
        proceed();
    }
}

qint32 StartupEmailPage::onAppLink(const AppLink& link)
{
    // A link counts only while the verification of its own kind is on display; otherwise it is
    // reported as not handled and no form changes.
    const bool matches =
        (m_current == SignupVerification && link.kind() == AppLink::ConfirmAuthEmail) ||
        (m_current == RecoveryVerification && link.kind() == AppLink::AuthEmailPasswordRecovery);
    if (!matches) {
        return NotHandled;
    }
    // The check above leaves only the two verification forms, which the cast relies on. The token
    // is filled in but not submitted here.
    static_cast<VerificationBaseContent*>(m_contents[size_t(m_current)])->codeInput()->setText(link.token());
    return Handled;
}

// The taller of the two tab forms sets the height for both, so the buttons below stay put on a tab
// change: 120 and 160 give 160 for each.
int StartupEmailPage::tabContentHeight() const
{
    return qMax(m_contents[Login]->contentHeight(), m_contents[Signup]->contentHeight());
}

int StartupEmailPage::contentHeight() const
{
    // Relies on the order of the enum, where Login, Signup and Recovery come first. Recovery is
    // given the height of the tab forms too, though it shows no tabs.
    if (m_current <= Recovery) {
        return m_tabs->height() + tabContentHeight() + 2 * s2() + m_next->height() + s2() + m_phone->height();
    }
    return m_contents[size_t(m_current)]->contentHeight() + s2() + m_next->height();
}

void StartupEmailPage::layoutContent()
{
    const QRect content = contentRect();
    StartupEmailPageContent* shown = m_contents[size_t(m_current)];
    int y = content.top();
    if (m_current == Login || m_current == Signup) {
        m_tabs->move(content.left(), y);
        y += m_tabs->height() + s2();
        shown->setGeometry(content.left(), y, content.width(), tabContentHeight());
    } else {
        shown->setGeometry(content.left(), y, content.width(), shown->contentHeight());
    }
    // Called directly because setGeometry() with an unchanged size causes no resize event, and the
    // form would keep its old layout.
    shown->layoutContent();
    y = shown->geometry().bottom() + 1 + s2();
    m_next->move(content.left() + (content.width() - m_next->width()) / 2, y);
    m_phone->move(content.left() + (content.width() - m_phone->width()) / 2,
                  m_next->geometry().bottom() + 1 + s2());
}

} // namespace cvd::gui
