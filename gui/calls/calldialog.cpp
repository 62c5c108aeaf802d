/*
 * Hosts a call widget in a dialog and sizes it to the control panel and the local video's shape.
 * The widget is initialized when the dialog is shown, then fitted again whenever its local video
 * size changes. The dialog's content size is simply the widget's size, so the widget must be
 * resized before relayout().
 */
#include "gui/calls/calldialog.h"

#include "gui/calls/callwidget.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

CallDialog::CallDialog()
    : Dialog(guiStyle().dialogStyle(DialogKind::Call))
    , m_callWidget(new CallWidget(this, CallGuiMode::Dialog, QSize(120, 90)))
{
    setDialogId(QStringLiteral("dlg_call"));
    setFlag(NotDismissable, true);
    m_callWidget->setCornerRadius(px(5));
    connect(m_callWidget, &CallWidget::localVideoSizeChanged, this, &CallDialog::onLocalVideoSizeChanged);
}

CallDialog::~CallDialog()
{
    m_callWidget->reset();
}

void CallDialog::onShown()
{
    m_callWidget->initialize();
    fitCallWidget();
}

void CallDialog::onLocalVideoSizeChanged(QSize)
{
    fitCallWidget();
}

void CallDialog::fitCallWidget()
{
    // Resizing the call widget lays its video out again, which may tell of a new local size.
    if (m_fitting) {
        return;
    }
    m_fitting = true;
    double aspect = 1.333;
    const QSize frame = m_callWidget->localVideoFrameSize();
    if (m_callWidget->hasLocalVideo() && !frame.isEmpty()) {
        aspect = double(frame.width()) / double(frame.height());
    }
    const int b = m_callWidget->minimumPanelWidth();
    const int m = px(16);
    // With b = 300, m = 16, a panel 60 high and a 1280x720 frame, the width is 600 + 32 = 632 and
    // the height 60 + 337 + 64 = 461. Without a usable frame the 1.333 aspect gives 450 instead of
    // 337.
    m_callWidget->resize(2 * b + 2 * m, m_callWidget->controlPanelHeight() + int(2 * b / aspect) + 4 * m);
    relayout();
    m_fitting = false;
}

int CallDialog::contentWidth() const
{
    return m_callWidget->width();
}

int CallDialog::contentHeight() const
{
    return m_callWidget->height();
}

void CallDialog::layoutContent()
{
    m_callWidget->move(0, 0);
}

} // namespace cvd::gui
