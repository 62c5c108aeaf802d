#include "gui/calls/calldialog.h"

#include "gui/calls/callwidget.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int DialogMode = 2;

} // namespace

CallDialog::CallDialog()
    : Dialog(guiStyle().dialogStyle(DialogKind::Call))
    , m_callWidget(new CallWidget(this, DialogMode, QSize(120, 90)))
{
    setDialogId(QStringLiteral("dlg_call"));
    setFlag(NotDismissable, true);
    m_callWidget->setCornerRadius(px(5));
}

CallDialog::~CallDialog()
{
    m_callWidget->reset();
}

void CallDialog::onShown()
{
    m_callWidget->initialize();
}

int CallDialog::contentWidth() const
{
    return qMax(px(480), m_callWidget->minimumPanelWidth());
}

int CallDialog::contentHeight() const
{
    return qMax(px(360), m_callWidget->minimumCallHeight());
}

void CallDialog::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    m_callWidget->setGeometry(rect());
}

} // namespace cvd::gui
