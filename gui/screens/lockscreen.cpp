#include "gui/screens/lockscreen.h"

#include "base/manager/cvappmanager.h"
#include "core/globalconfig.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QKeyEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

void storeFailedAttempts(int attempts)
{
    config::setPasscodeFailedAttempts(attempts);
    if (ShellApplication* app = UiFacade::instance()->application()) {
        app->saveSettings(0);
    }
}

} // namespace

LockScreen::LockScreen(QWidget* window)
    : AbstractScreen(window)
    , m_title(new Label(this, tr("Enter passcode"), StyleFont(px(17), 0, 0)))
    , m_input(new LineInput(this, tr("Your Code"), PasscodeLength, StyleFont(px(17), 0, 0),
                            StyleFont(px(11), 0, 0), 0, LineInput::AnyText))
    , m_attempts(new Label(this, QString(), StyleFont(px(11), 0, 0)))
    , m_logout(new TextButton(this, tr("Log out"), TextButton::NoHover,
                              guiStyle().color(ColorSlot::LightGreyText),
                              guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0)))
    , m_next(new FlatButton(this, tr("START MESSAGING"), guiStyle().color(ColorSlot::Accent), px(16), px(8),
                            StyleFont(px(13), 0, 1)))
{
    setAccessibleName(tr("Enter passcode"));
    m_input->setEchoMode(QLineEdit::Password);
    m_input->setAlignment(Qt::AlignCenter);
    m_input->setMaxLength(PasscodeLength);
    m_input->installEventFilter(this);
    setFocusProxy(m_input);
    // A wrong passcode is a failure: its count shows in the error colour, not the accent.
    m_attempts->setColors(guiStyle().color(ColorSlot::DialogError), guiStyle().color(ColorSlot::DialogError));
    m_attempts->hide();
    m_next->setEnabled(false);
    connect(m_input, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_next->setEnabled(!text.isEmpty()); });
    connect(m_next, SIGNAL(clicked()), this, SLOT(onNextClicked()));
    connect(m_logout, &AbstractButton::mouseEnter, this,
            [this] { m_logout->setColor(guiStyle().color(ColorSlot::Accent)); });
    connect(m_logout, &AbstractButton::mouseLeave, this,
            [this] { m_logout->setColor(guiStyle().color(ColorSlot::LightGreyText)); });
    connect(m_logout, &AbstractButton::clicked, this, [] { UiFacade::instance()->confirmLogout(); });
}

int LockScreen::attemptsLeft() const
{
    return qMax(0, AttemptLimit - config::passcodeFailedAttempts());
}

void LockScreen::prepareToShow()
{
    m_input->clear();
    m_attempts->setText(tr("%0 attempts left").replace(QLatin1String("%0"), QString::number(attemptsLeft())));
    m_attempts->resize(m_attempts->sizeHint());
    m_attempts->setVisible(config::passcodeFailedAttempts() != 0);
    m_next->setEnabled(false);
}

void LockScreen::onHidden()
{
    m_next->setEnabled(false);
}

void LockScreen::showChildren()
{
    AbstractScreen::showChildren();
    m_attempts->setVisible(config::passcodeFailedAttempts() != 0);
    m_input->setFocus(Qt::OtherFocusReason);
}

bool LockScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_input->text().isEmpty()) {
            onNextClicked();
            return true;
        }
    }
    return AbstractScreen::eventFilter(watched, event);
}

void LockScreen::onNextClicked()
{
    ShellApplication* app = UiFacade::instance()->application();
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (app == nullptr) {
        return;
    }
    if (app->unlock(m_input->text())) {
        storeFailedAttempts(0);
        if (manager != nullptr) {
            manager->onUnlocked();
        }
        return;
    }
    const int failed = config::passcodeFailedAttempts() + 1;
    if (failed < AttemptLimit) {
        m_next->setEnabled(false);
        storeFailedAttempts(failed);
        prepareToShow();
        return;
    }
    storeFailedAttempts(0);
    if (manager != nullptr) {
        manager->logout();
    }
}

void LockScreen::resizeEvent(QResizeEvent*)
{
    const int fieldWidth = px(150);
    m_input->resize(fieldWidth, m_input->sizeHint().height());
    m_next->setSize(fieldWidth, m_next->height());
    m_title->resize(m_title->sizeHint());
    m_attempts->resize(m_attempts->sizeHint());
    m_logout->resize(m_logout->sizeHint());
    const int left = (width() - fieldWidth) / 2;
    const int inputTop = height() / 2 - m_input->height();
    m_input->move(left, inputTop);
    m_title->move(left, inputTop - px(16) - m_title->height());
    const int inputBottom = inputTop + m_input->height();
    m_attempts->move(left, inputBottom + px(8));
    m_next->move(left, inputBottom + px(48));
    m_logout->move((width() - m_logout->width()) / 2, m_next->y() + m_next->height() + px(8));
}

void LockScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!paintAnimation(painter)) {
        painter.fillRect(rect(), Qt::white);
    }
}

} // namespace cvd::gui
