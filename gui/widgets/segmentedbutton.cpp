#include "gui/widgets/segmentedbutton.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

SegmentedButton::SegmentedButton(QWidget* parent, const QStringList& labels, const StyleColor& checkedColor,
                                 const StyleColor& uncheckedColor, int horizontalPadding, int verticalPadding,
                                 int, const QList<QPair<StylePixmap, StylePixmap>>& icons)
    : CVWidget(parent)
{
    installControlsAccessibility();
    int widest = 0;
    int tallest = 0;
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new FlatButton(this, labels.at(i), checkedColor, horizontalPadding, verticalPadding,
                                       StyleFont(px(13), 0, 1), false);
        segment->setLightTextColor(guiStyle().color(ColorSlot::SlateButton));
        segment->setBackgroundColors(checkedColor, uncheckedColor);
        segment->setSquareSides(i == 0                   ? FlatButton::SquareRight
                                : i == labels.size() - 1 ? FlatButton::SquareLeft
                                                         : FlatButton::SquareLeft | FlatButton::SquareRight);
        if (i < icons.size() && !icons.at(i).first.isNull()) {
            segment->setIcon(icons.at(i).first);
        }
        segment->setCheckable(true);
        connect(segment, &AbstractButton::toggled, this, [this, i](bool checked) { onToggled(i, checked); });
        m_segments.append(segment);
        widest = qMax(widest, segment->width());
        tallest = qMax(tallest, segment->height());
    }
    resize(widest * int(m_segments.size()), tallest);
    if (!m_segments.isEmpty()) {
        AbstractButton* first = m_segments.first();
        const QSignalBlocker blocker(first);
        first->setChecked(true);
        first->setActive(false);
        m_selected = first;
    }
}

int SegmentedButton::selectedIndex() const
{
    return int(m_segments.indexOf(m_selected));
}

void SegmentedButton::moveSelection(AbstractButton* segment)
{
    if (m_selected != nullptr && m_selected != segment) {
        const QSignalBlocker blocker(m_selected);
        m_selected->setChecked(false);
        m_selected->setActive(true);
    }
    m_selected = segment;
    m_selected->setActive(false);
}

void SegmentedButton::onToggled(int index, bool checked)
{
    if (!checked) {
        return;
    }
    moveSelection(m_segments.at(index));
    emit segmentSelected(index);
}

void SegmentedButton::select(int index)
{
    if (index < 0 || index >= m_segments.size()) {
        return;
    }
    AbstractButton* segment = m_segments.at(index);
    {
        const QSignalBlocker blocker(segment);
        segment->setChecked(true);
    }
    moveSelection(segment);
}

void SegmentedButton::resizeEvent(QResizeEvent*)
{
    QList<AbstractButton*> enabled;
    for (AbstractButton* segment : std::as_const(m_segments)) {
        if (segment->isEnabled()) {
            enabled.append(segment);
        }
    }
    if (enabled.isEmpty()) {
        return;
    }
    const int w = width() / int(enabled.size());
    int x = 0;
    for (AbstractButton* segment : std::as_const(enabled)) {
        segment->setGeometry(x, 0, w, height());
        x += w;
    }
}

} // namespace cvd::gui
