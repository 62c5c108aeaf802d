#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class Label;

// A label on the accessibility bus: static text named by what it shows.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(Label* label);

    QString text(QAccessible::Text t) const override;
};

} // namespace cvd::gui
