#include "gui/widgets/ratingaccessible.h"

#include "gui/widgets/rating.h"

namespace cvd::gui {

RatingAccessible::RatingAccessible(Rating* rating)
    : QAccessibleWidget(rating, rating->isInteractive() ? QAccessible::Slider : QAccessible::Indicator)
{}

Rating* RatingAccessible::rating() const
{
    return static_cast<Rating*>(widget());
}

void* RatingAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(t);
}

QString RatingAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        return Rating::valueText(rating()->value());
    }
    return QAccessibleWidget::text(t);
}

QVariant RatingAccessible::currentValue() const
{
    return rating()->value();
}

void RatingAccessible::setCurrentValue(const QVariant& value)
{
    if (rating()->isInteractive()) {
        rating()->setValue(qBound(0.0f, value.toFloat(), float(rating()->maxStars())));
    }
}

QVariant RatingAccessible::maximumValue() const
{
    return float(rating()->maxStars());
}

QVariant RatingAccessible::minimumValue() const
{
    return 0.0f;
}

QVariant RatingAccessible::minimumStepSize() const
{
    return 0.0f;
}

} // namespace cvd::gui
