/*
 * Stacks three full-width buttons and turns a press into a drop type. The two drop buttons go
 * through choose(), which ends the dialog, stores the type and then emits callDropTypeSelected(),
 * so a listener can read dropType() inside the signal. Cancel goes straight to finish() without
 * choose(). The height calculation and the layout both name the three buttons, so a button added
 * to one must be added to the other.
 */
#include "gui/calls/calldropdialog.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int Spacing = 8;

FlatButton* choiceButton(QWidget* parent, const QString& text, const StyleColor& background)
{
    auto* button = new FlatButton(parent, text, background, px(20), px(9),
                                  StyleFont(px(13), 0, QStringLiteral("Open Sans Semibold")));
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

CallDropDialog::CallDropDialog(bool isMeeting)
    : Dialog(QString(), QStringLiteral("dlg_calldrop"), QString(), QString(),
             guiStyle().dialogStyle(DialogKind::Default))
{
    const QString what = isMeeting ? tr("Meeting") : tr("Call");
    m_endForAll = choiceButton(this, tr("End %1 For All").arg(what), guiStyle().color(ColorSlot::Accent));
    m_leave = choiceButton(this, tr("Leave %1").arg(what), guiStyle().color(ColorSlot::Accent));
    m_cancel = choiceButton(this, tr("Cancel"), guiStyle().color(ColorSlot::LightGreyBackground));
    // Enter has no choice to take.
    setFlag(AcceptOnEnter, false);
    connect(m_endForAll, &AbstractButton::clicked, this, [this] { choose(CallDropType::DropForAll); });
    connect(m_leave, &AbstractButton::clicked, this, [this] { choose(CallDropType::Leave); });
    connect(m_cancel, &AbstractButton::clicked, this, &Dialog::finish);
}

void CallDropDialog::choose(CallDropType dropType)
{
    finish();
    m_dropType = dropType;
    // dropType() starts as DropForAll and keeps that value after Cancel, so it stands for a choice
    // only once this signal has been emitted.
    emit callDropTypeSelected();
}

int CallDropDialog::contentWidth() const
{
    return px(300);
}

int CallDropDialog::minimumContentHeight(int, int) const
{
    return m_endForAll->height() + m_leave->height() + m_cancel->height() + 2 * px(Spacing);
}

void CallDropDialog::layoutContent()
{
    int y = 0;
    for (FlatButton* button : {m_endForAll, m_leave, m_cancel}) {
        // Only the width changes here; the buttons keep the heights that minimumContentHeight()
        // adds up.
        button->setSize(width(), button->height());
        button->move(0, y);
        y = button->geometry().bottom() + px(Spacing);
    }
}

} // namespace cvd::gui
