/*
 * Takes a passcode typed twice and passes it to the application. An empty first field fails
 * validate(), while a mismatch or a refusal makes apply() return false.
 */
#include "gui/dialogs/passcodedialog.h"

#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

// Both fields are made here and so share one length limit; with different limits a long passcode
// could never match its repeat.
LineInput* passcodeField(QWidget* parent, const QString& title)
{
    auto* input =
        new LineInput(parent, title, PasscodeDialog::MaxLength, guiStyle().font(FontSlot::StartupText),
                      guiStyle().font(FontSlot::InputTitle), 0, LineInput::AnyText);
    input->setEchoMode(QLineEdit::Password);
    return input;
}

} // namespace

PasscodeDialog::PasscodeDialog(ShellApplication* application)
    : Dialog(tr("Local Passcode"), QStringLiteral("dlg_passcode"), tr("Save"), tr("Close"),
             makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_application(application)
    , m_passcode(passcodeField(this, tr("Passcode")))
    , m_repeat(passcodeField(this, tr("Repeat Passcode")))
{
    for (LineInput* input : {m_passcode, m_repeat}) {
        // An edit in either field outdates the last comparison, so the error mark goes and the
        // button state is worked out again.
        connect(input, &QLineEdit::textChanged, this, [this] {
            m_repeat->setError(false, QString());
            updateAcceptButton();
        });
    }
    setFocusProxy(m_passcode);
}

void PasscodeDialog::onShown()
{
    m_passcode->setFocus();
}

bool PasscodeDialog::validate()
{
    return !m_passcode->text().isEmpty();
}

bool PasscodeDialog::apply()
{
    // Compared on saving and not in validate(), so a half-typed repeat is not marked as an error.
    if (m_passcode->text() != m_repeat->text()) {
        m_repeat->setError(true, QString());
        return false;
    }
    // A null application is not called and ends in the same refusal.
    if (m_application == nullptr || !m_application->setLocalPasscode(m_passcode->text())) {
        UiFacade::instance()->showErrorMessage(tr("Unable to set local passcode, because app is locked"),
                                               QString());
        return false;
    }
    return true;
}

int PasscodeDialog::contentHeight() const
{
    // Two fields 40 high give 96 at scale 1; the second starts at 56.
    return m_passcode->sizeHint().height() + m_repeat->sizeHint().height() + px(16);
}

void PasscodeDialog::layoutContent()
{
    const int w = contentWidth();
    m_passcode->setGeometry(0, 0, w, m_passcode->sizeHint().height());
    m_repeat->setGeometry(0, m_passcode->geometry().bottom() + 1 + px(16), w, m_repeat->sizeHint().height());
}

} // namespace cvd::gui
