/*
 * Keeps the microphone notice's checkbox in step with the calls configuration. Both apply and
 * canClose store the choice first and emit their signal afterwards, so a handler that reads the
 * configuration finds the new value. The text sits above the checkbox, and minimumContentHeight
 * adds up the same heights and gap that layoutContent places.
 */
#include "gui/calls/micproblemsdialog.h"

#include "core/callsconfig.h"
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int Spacing = 16;

} // namespace

MicProblemsDialog::MicProblemsDialog()
    : Dialog(tr("Your microphone isn't working."), tr("Show settings"), tr("Close"),
             guiStyle().dialogStyle(DialogKind::Default))
    , m_text(new Label(this, tr("Please connect/select a different device or try reconnecting this one"),
                       StyleFont(px(14), 0, 0)))
    , m_dontShow(new Checkbox(this, QStringLiteral("Don't show it anymore"), StyleFont(px(14), 0, 0), px(16)))
{
    setDialogId(QStringLiteral("micProblems"));
    setAccessibleName(title());
    m_dontShow->setCheckable(true);
}

bool MicProblemsDialog::dontShowAgain() const
{
    return m_dontShow->isChecked();
}

// Takes a copy of the configuration, changes one flag and writes the whole back, so the other
// settings survive. The flag is the inverse of the box: a ticked box stores false.
void MicProblemsDialog::storeShowSetting() const
{
    config::CallsConfig config = config::callsConfig();
    config.setShowMicProblemDialog(!dontShowAgain());
    config::setCallsConfig(config);
}

bool MicProblemsDialog::apply()
{
    storeShowSetting();
    emit showSettingsPressed();
    return true;
}

bool MicProblemsDialog::canClose()
{
    storeShowSetting();
    emit closed();
    return true;
}

int MicProblemsDialog::minimumContentHeight(int width, int) const
{
    return m_text->heightForWidth(width) + px(Spacing) + m_dontShow->sizeHint().height();
}

void MicProblemsDialog::layoutContent()
{
    m_text->setGeometry(0, 0, width(), m_text->heightForWidth(width()));
    m_dontShow->setGeometry(0, m_text->height() + px(Spacing), width(), m_dontShow->sizeHint().height());
}

} // namespace cvd::gui
