#include "gui/calls/micproblemsdialog.h"

#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

MicProblemsDialog::MicProblemsDialog()
    : Dialog(tr("Microphone"), tr("Show settings"), tr("Close"),
             guiStyle().dialogStyle(DialogKind::MessageBox))
    , m_text(new Label(this, tr("Your microphone isn't working."), StyleFont(px(14), 0, 0)))
    , m_dontShow(new Checkbox(this, tr("Don't show it anymore"), StyleFont(px(13), 0, 0), px(16)))
{
    setDialogId(QStringLiteral("micProblems"));
    m_dontShow->setCheckable(true);
}

MicProblemsDialog::~MicProblemsDialog()
{
    config::callsConfig().setShowMicProblemDialog(!isDontShowChecked());
    emit closed();
}

bool MicProblemsDialog::isDontShowChecked() const
{
    return m_dontShow->isChecked();
}

bool MicProblemsDialog::apply()
{
    emit showSettingsPressed();
    return true;
}

int MicProblemsDialog::contentHeight() const
{
    return m_text->sizeHint().height() + dialogStyle().spacingLarge + m_dontShow->sizeHint().height();
}

void MicProblemsDialog::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    m_text->setGeometry(0, 0, width(), m_text->sizeHint().height());
    m_dontShow->setGeometry(0, m_text->height() + dialogStyle().spacingLarge, width(),
                            m_dontShow->sizeHint().height());
}

} // namespace cvd::gui
