#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/cvwidget.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace cvd::gui {

class AbstractButton;

// A row of joined flat buttons of which exactly one is selected; the selected one cannot be
// clicked again.
class SegmentedButton : public CVWidget
{
    Q_OBJECT

public:
    // Style 0, flat segments, is the one style; an icon pair's first icon goes before the label.
    SegmentedButton(QWidget* parent, const QStringList& labels, const StyleColor& checkedColor,
                    const StyleColor& uncheckedColor, int horizontalPadding, int verticalPadding, int style,
                    const QList<QPair<StylePixmap, StylePixmap>>& icons);

    int selectedIndex() const;
    // Without a signal; an index outside the segments does nothing.
    void select(int index);
    const QList<AbstractButton*>& segments() const { return m_segments; }

signals:
    void segmentSelected(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onToggled(int index, bool checked);
    void moveSelection(AbstractButton* segment);

    QList<AbstractButton*> m_segments;
    AbstractButton* m_selected = nullptr;
};

} // namespace cvd::gui
