/*
 * Provides what the forms of the e-mail page share: their inputs and the layout on resize. An
 * input reports each change to the page, which asks the current form whether it is valid and sets
 * the Next button; the e-mail and password inputs add a check of their own.
 */
#include "gui/startup/startupemailpagecontent.h"

#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/startup/startupemailpage.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

StartupEmailPageContent::StartupEmailPageContent(StartupEmailPage* page, QWidget* parent)
    : CVWidget(parent)
    , m_page(page)
    , m_spacing(px(8))
{}

LineInput* StartupEmailPageContent::makeInput(const QString& title)
{
    auto* input = new LineInput(this, title, 0, guiStyle().font(FontSlot::StartupText),
                                guiStyle().font(FontSlot::InputTitle), 0, LineInput::AnyText);
    input->setMandatory(true);
    // The names in a string-based connection are resolved at run time, so renaming validate()
    // would still compile but cut this link.
    connect(input, SIGNAL(textChanged(QString)), m_page, SLOT(validate()));
    return input;
}

LineInput* StartupEmailPageContent::makeEmailInput()
{
    LineInput* input = makeInput(tr("Email Address"));
    input->setValidation(LineInput::Email, tr("Must be a valid email address"));
    return input;
}

LineInput* StartupEmailPageContent::makePasswordInput(const QString& title)
{
    LineInput* input = makeInput(title);
    // With a minimum length of 8 the pattern becomes ^\S{8,}$, eight or more characters with no
    // white space.
    input->setValidationPattern(
        QStringLiteral("^\\S{%0,}$")
            .replace(QLatin1String("%0"), QString::number(config::serverConfig().minPasswordLength)),
        tr("Must be a valid password"));
    input->setEchoMode(QLineEdit::Password);
    return input;
}

void StartupEmailPageContent::resizeEvent(QResizeEvent*)
{
    layoutContent();
}

} // namespace cvd::gui
