#pragma once

#include <QString>

class QPainter;
class QPoint;

namespace cvd {
class AliasChecker;
}

namespace cvd::gui {

// What the line under an alias input says, also the input's accessible description; empty while
// the check runs or when there is nothing to say.
QString aliasStatusLine(const AliasChecker& checker);
// The line under an alias input that tells what the check found; nothing while it runs or when
// there is nothing to say.
void paintAliasStatus(QPainter& painter, const AliasChecker& checker, const QPoint& inputBottomLeft);
// The height the status line needs under the input.
int aliasStatusHeight();

} // namespace cvd::gui
