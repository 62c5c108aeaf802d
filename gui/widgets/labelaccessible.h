#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class Label;

// A label on the accessibility bus: static text named by what it shows. A label with a buddy is
// the buddy's caption, and the buddy is labelled by it.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(Label* label);

    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
};

} // namespace cvd::gui
