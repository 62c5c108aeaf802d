#include "gui/dialogs/profile/aliasstatus.h"

#include "base/api/aliaschecker.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QCoreApplication>
#include <QPainter>

namespace cvd::gui {

namespace {

StyleFont statusFont()
{
    return StyleFont(px(14), 0, 0);
}

} // namespace

void paintAliasStatus(QPainter& painter, const AliasChecker& checker, const QPoint& inputBottomLeft)
{
    QString text;
    QColor colour(192, 47, 29);
    switch (checker.state()) {
    case AliasChecker::Available:
        text = QCoreApplication::translate("AliasStatus", "Available");
        colour = QColor(0, 183, 0);
        break;
    case AliasChecker::Occupied:
        text = QCoreApplication::translate("AliasStatus", "Occupied");
        break;
    case AliasChecker::TooShort:
        text = QCoreApplication::translate("AliasStatus", "Too short");
        break;
    case AliasChecker::Failed:
        text = QCoreApplication::translate("AliasStatus", "Error happened");
        break;
    default:
        return;
    }
    const StyleFont font = statusFont();
    painter.setFont(font->font);
    painter.setPen(colour);
    painter.drawText(inputBottomLeft + QPoint(0, px(16) + font->ascent), text);
}

int aliasStatusHeight()
{
    return statusFont()->height + px(16);
}

} // namespace cvd::gui
