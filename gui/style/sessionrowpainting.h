#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace cvd::gui {

// The row of one signed-in session: title and date on the first line, the details and the place
// as single elided lines at the bottom; the date is highlighted for the current session.
void paintAuthSessionRow(QPainter& painter, const QRect& rect, const QString& title, const QString& details,
                         const QString& date, const QString& location, bool current);

} // namespace cvd::gui
