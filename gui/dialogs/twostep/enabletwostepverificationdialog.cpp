#include "gui/dialogs/twostep/enabletwostepverificationdialog.h"

#include "core/textpatterns.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

#include <QRegularExpressionValidator>

namespace cvd::gui {

namespace {

int formWidth(int width)
{
    return width - px(13);
}

} // namespace

EnableTwoStepVerificationDialog::Content::Content(EnableTwoStepVerificationDialog* dialog)
    : CVWidget(dialog)
    , password(makeDialogInput(this, EnableTwoStepVerificationDialog::tr("Enter password"), true))
    , confirmation(makeDialogInput(this, EnableTwoStepVerificationDialog::tr("Re-enter password"), true))
    , explanation(makeExplanationLabel(
          this, EnableTwoStepVerificationDialog::tr("This password will be required when you log in on a new "
                                                    "device in addition to the security code.")))
    , hint(makeDialogInput(this, EnableTwoStepVerificationDialog::tr("Enter password hint"), false))
    , email(makeDialogInput(this, EnableTwoStepVerificationDialog::tr("Recovery E-Mail"), false))
{
    email->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(emailPattern())), this));
    setFocusProxy(password);
    for (LineInput* input : {password, confirmation, hint, email}) {
        connect(input, &QLineEdit::textChanged, dialog, &Dialog::updateAcceptButton);
    }
}

int EnableTwoStepVerificationDialog::Content::heightForWidth(int width) const
{
    int height = explanation->heightForWidth(formWidth(width)) + 4 * px(8);
    for (const LineInput* input : {password, confirmation, hint, email}) {
        height += input->sizeHint().height();
    }
    return height;
}

void EnableTwoStepVerificationDialog::Content::layoutFor(int width)
{
    const int w = formWidth(width);
    explanation->setMaxWidth(w);
    explanation->adjustSize();
    int y = 0;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{password, confirmation, explanation, hint, email}) {
        if (widget == explanation) {
            widget->move(0, y);
        } else {
            widget->setGeometry(0, y, w, hint->sizeHint().height());
        }
        y += widget->height() + px(8);
    }
    resize(w, y - px(8));
}

EnableTwoStepVerificationDialog::EnableTwoStepVerificationDialog()
    : Dialog(tr("Two-Step Verification"), QStringLiteral("dlg_enable_twostepverification"), tr("OK"),
             tr("Close"), makeDialogStyle(guiStyle(), 260, 0, 30, 30))
    , m_content(new Content(this))
{
    setContent(m_content);
    setFocusProxy(m_content);
}

bool EnableTwoStepVerificationDialog::validate()
{
    return !m_content->password->text().isEmpty() && !m_content->confirmation->text().isEmpty() &&
           !m_content->email->text().isEmpty();
}

bool EnableTwoStepVerificationDialog::apply()
{
    if (m_content->password->text() != m_content->confirmation->text()) {
        m_content->confirmation->setError(true, QString());
        return false;
    }
    if (!m_content->email->hasAcceptableInput()) {
        m_content->email->setError(true, QString());
        return false;
    }
    setBusy(true);
    m_api.setNewTwoAuthPasswordWithEmail(
        m_content->password->text(), m_content->hint->text(), m_content->email->text(),
        [this] {
            UiFacade::instance()->showMessage(tr("Two-step verification enabled."), QString());
            finish();
        },
        [this](const Error&) {
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
            finish();
        });
    return false;
}

int EnableTwoStepVerificationDialog::minimumContentHeight(int width, int) const
{
    return m_content->heightForWidth(width);
}

void EnableTwoStepVerificationDialog::layoutContent()
{
    m_content->layoutFor(contentWidth());
}

} // namespace cvd::gui
