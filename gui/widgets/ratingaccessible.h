#pragma once

#include <QAccessibleWidget>

namespace cvd::gui {

class Rating;

// A rating on the accessibility bus: a slider while the user may choose, else an indicator, with
// its value out of the star count.
class RatingAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit RatingAccessible(Rating* rating);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    Rating* rating() const;
};

} // namespace cvd::gui
