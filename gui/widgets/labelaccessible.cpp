#include "gui/widgets/labelaccessible.h"

#include "gui/widgets/label.h"

namespace cvd::gui {

LabelAccessible::LabelAccessible(Label* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{}

QString LabelAccessible::text(QAccessible::Text t) const
{
    const auto* label = static_cast<const Label*>(widget());
    if (t == QAccessible::Name && label->accessibleName().isEmpty()) {
        return label->title().isEmpty() ? label->text()
                                        : label->title() + QLatin1String(": ") + label->text();
    }
    return QAccessibleWidget::text(t);
}

} // namespace cvd::gui
