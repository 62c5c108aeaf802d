/*
 * Supplies the link input shared by the creation dialogs and the status word painted beneath it.
 * The input knows nothing of the checker: the owning dialog connects the two and calls the paint
 * function from its own painting. Drawn word and accessible text both come from aliasStatusText,
 * so they cannot disagree for a given state.
 */
#include "gui/creation/aliasfield.h"

#include "base/api/aliaschecker.h"
#include "base/objects/peerlinks.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace cvd::gui {

namespace {

constexpr int StatusGap = 16;

} // namespace

LineInput* makeAliasInput(QWidget* parent, qint32 organizationId)
{
    auto* input = new LineInput(parent, QCoreApplication::translate("AliasField", "Public Link"),
                                config::serverConfig().maxAliasLength, StyleFont(px(13), 0, 0),
                                guiStyle().font(FontSlot::InputTitle), 0, 0);
    // Other characters are refused as they are typed, but an empty field remains possible because
    // the validator treats it as unfinished input.
    input->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-zA-Z0-9_]+$")), input));
    input->setPrefix(base::makePeerLink(quint32(organizationId), QString()));
    return input;
}

QString aliasStatusText(qint32 state)
{
    switch (state) {
    case AliasChecker::Available:
        return QCoreApplication::translate("AliasField", "Available");
    case AliasChecker::Occupied:
        return QCoreApplication::translate("AliasField", "Occupied");
    case AliasChecker::TooShort:
        return QCoreApplication::translate("AliasField", "Too short");
    default:
        return QString();
    }
}

void paintAliasStatus(QPainter& painter, qint32 state, const QWidget* field)
{
    const QString text = aliasStatusText(state);
    if (text.isEmpty()) {
        return;
    }
    const StyleFont font(px(14), 0, 0);
    painter.setFont(font->font);
    painter.setPen(state == AliasChecker::Available ? guiStyle().color(ColorSlot::DialogConfirmation).color()
                                                    : guiStyle().color(ColorSlot::DialogError).color());
    // The geometry is in the parent's coordinates, so the painter must be the parent's. drawText
    // takes a baseline; adding the ascent puts the top of the text, not its baseline, StatusGap
    // below the field.
    const QRect r = field->geometry();
    painter.drawText(r.left(), r.bottom() + px(StatusGap) + font->ascent, text);
}

} // namespace cvd::gui
