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
        // A caption's trailing spaces only keep it apart from its buddy on the screen.
        if (label->buddy() != nullptr) {
            return label->text().trimmed();
        }
        return label->title().isEmpty() ? label->text()
                                        : label->title() + QLatin1String(": ") + label->text();
    }
    return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
LabelAccessible::relations(QAccessible::Relation match) const
{
    auto found = QAccessibleWidget::relations(match);
    const auto* label = static_cast<const Label*>(widget());
    // As for Qt's own labels: the buddy is labelled by this label, and a label's caption is its Label.
    if ((match & QAccessible::Labelled) && label->buddy() != nullptr) {
        if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(label->buddy())) {
            found.append({buddy, QAccessible::Labelled});
        }
    }
    if ((match & QAccessible::Label) && label->parentWidget() != nullptr) {
        for (const Label* caption : label->parentWidget()->findChildren<Label*>(Qt::FindDirectChildrenOnly)) {
            if (caption->buddy() == label) {
                if (QAccessibleInterface* named =
                        QAccessible::queryAccessibleInterface(const_cast<Label*>(caption))) {
                    found.append({named, QAccessible::Label});
                }
            }
        }
    }
    return found;
}

} // namespace cvd::gui
