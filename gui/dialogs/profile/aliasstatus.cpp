/*
 * Turns an alias checker's state into a short text and paints it below an input. Painting and the
 * accessible description share the same text function, so they cannot disagree.
 */
#include "gui/dialogs/profile/aliasstatus.h"

#include "base/api/aliaschecker.h"
#include "gui/style/guistyle.h"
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

// Free functions have no tr(), so the translation context is named explicitly. States not listed
// yield an empty string, which makes the painter skip the line.
QString aliasStatusLine(const AliasChecker& checker)
{
    switch (checker.state()) {
    case AliasChecker::Available:
        return QCoreApplication::translate("AliasStatus", "Available");
    case AliasChecker::Occupied:
        return QCoreApplication::translate("AliasStatus", "Occupied");
    case AliasChecker::TooShort:
        return QCoreApplication::translate("AliasStatus", "Too short");
    case AliasChecker::Failed:
        return QCoreApplication::translate("AliasStatus", "Error happened");
    default:
        return QString();
    }
}

void paintAliasStatus(QPainter& painter, const AliasChecker& checker, const QPoint& inputBottomLeft)
{
    const QString text = aliasStatusLine(checker);
    if (text.isEmpty()) {
        return;
    }
    const StyleFont font = statusFont();
    painter.setFont(font->font);
    painter.setPen(checker.state() == AliasChecker::Available
                       ? guiStyle().color(ColorSlot::DialogConfirmation).color()
                       : guiStyle().color(ColorSlot::DialogError).color());
    // drawText() takes the baseline, hence the ascent: with the input's bottom at 40, a gap of 16
    // and an ascent of 12 it is at 68.
    painter.drawText(inputBottomLeft + QPoint(0, px(16) + font->ascent), text);
}

// Does not depend on the state, so the dialog keeps its height when the text comes and goes.
int aliasStatusHeight()
{
    return statusFont()->height + px(16);
}

} // namespace cvd::gui
