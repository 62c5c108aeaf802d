/*
 * Places two labelled time editors from left to right and a delete button at the right edge. The
 * constructor gives the children their sizes and default times, sizeHint() adds up the same widths
 * that resizeEvent() lays out, and a click on the button goes out as deleteClicked(). The owner
 * decides whether the range is valid and tells it through setRefused().
 */
#include "gui/business/timeintervalinput.h"

#include "gui/business/timeedit.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

TimeIntervalInput::TimeIntervalInput(QWidget* parent)
    : CVWidget(parent)
    , m_start(new Label(this, tr("Start"), StyleFont(px(13), 0, 0), Qt::AlignLeft, Label::NoMaxWidth))
    , m_end(new Label(this, tr("End"), StyleFont(px(13), 0, 0), Qt::AlignLeft, Label::NoMaxWidth))
    , m_startEdit(new TimeEdit(this))
    , m_endEdit(new TimeEdit(this))
    , m_delete(nullptr)
{
    const StylePixmap icon = guiStyle().iconOrEmpty(IconSlot::CloseSmall);
    // Made here and not in the initialiser list, because its width is taken from the icon: an icon
    // 10 wide gives a button of 15.
    m_delete = new IconButton(this, icon, int(icon.width() * 1.5), guiStyle().color(ColorSlot::BlueGrey), 0,
                              guiStyle().color(ColorSlot::DialogError));
    m_delete->setTint(true, StyleColor(Qt::white), 0.85f);
    m_delete->setAccessibleName(tr("Delete"));
    m_delete->adjustSize();
    // Gives the labels their first colours.
    setRefused(false);
    for (TimeEdit* edit : {m_startEdit, m_endEdit}) {
        edit->setFont(StyleFont(px(13), 0, 0)->font);
        edit->adjustSize();
    }
    m_startEdit->setTime(QTime(9, 0));
    m_endEdit->setTime(QTime(18, 0));
    m_startEdit->setAccessibleName(tr("Start"));
    m_endEdit->setAccessibleName(tr("End"));
    m_start->adjustSize();
    m_end->adjustSize();
    connect(m_delete, &AbstractButton::clicked, this, &TimeIntervalInput::deleteClicked);
}

void TimeIntervalInput::setRefused(bool refused)
{
    const StyleColor colour(refused ? guiStyle().color(ColorSlot::DialogError).color()
                                    : guiStyle().color(ColorSlot::GreyText).color());
    m_start->setColors(colour, colour);
    m_end->setColors(colour, colour);
}

QSize TimeIntervalInput::sizeHint() const
{
    // Must match resizeEvent(): a gap added there has to be added here too, or the row no longer
    // fits its own hint.
    const int width = m_start->sizeHint().width() + px(4) + m_startEdit->sizeHint().width() +
                      m_end->sizeHint().width() + px(4) + m_endEdit->sizeHint().width() + m_delete->width();
    const int height =
        qMax(m_start->sizeHint().height(), qMax(m_startEdit->sizeHint().height(), m_delete->height()));
    return {width, height};
}

void TimeIntervalInput::resizeEvent(QResizeEvent*)
{
    const int h = height();
    m_start->move(0, (h - m_start->height()) / 2);
    m_startEdit->resize(m_startEdit->sizeHint());
    // QRect::right() is the last pixel inside, left + width - 1, hence the 1 before the gap.
    m_startEdit->move(m_start->geometry().right() + 1 + px(4), (h - m_startEdit->height()) / 2);
    m_end->move(m_startEdit->geometry().right() + 1, m_start->y());
    m_endEdit->resize(m_endEdit->sizeHint());
    m_endEdit->move(m_end->geometry().right() + 1 + px(4), m_startEdit->y());
    // Spare width ends up between the end time and this button.
    m_delete->move(width() - m_delete->width(), (h - m_delete->height()) / 2);
}

} // namespace cvd::gui
