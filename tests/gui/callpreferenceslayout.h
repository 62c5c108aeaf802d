#pragma once

#include "gui/calls/conferencecallparamswidget.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

// The call preferences as the user sees them: each choice shown has room of its own inside the
// block, none over another, and the block lies inside its dialog. Empty when so, else what is not.
namespace callpreferences {

inline QString layoutFault(const cvd::gui::ConferenceCallParamsWidget& params, const QWidget& dialog)
{
    const QRect block(params.mapTo(&dialog, QPoint()), params.size());
    if (!dialog.rect().contains(block)) {
        return QStringLiteral("the block lies outside its dialog");
    }
    QList<const QWidget*> shown;
    for (const QWidget* child : params.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(&params)) {
            continue;
        }
        const QString name =
            child->accessibleName().isEmpty() ? child->metaObject()->className() : child->accessibleName();
        if (child->geometry().isEmpty() || !params.rect().contains(child->geometry())) {
            return QStringLiteral("%1 at %2,%3 %4x%5")
                .arg(name)
                .arg(child->x())
                .arg(child->y())
                .arg(child->width())
                .arg(child->height());
        }
        for (const QWidget* other : std::as_const(shown)) {
            if (other->geometry().intersects(child->geometry())) {
                return QStringLiteral("%1 over another choice").arg(name);
            }
        }
        shown.append(child);
    }
    return QString();
}

} // namespace callpreferences
