/*
 * Paints a bot command followed by its description in grey, shortened to the width the command
 * leaves. The model supplies the bot, the command and the description under separate roles. The
 * bot itself is not drawn, but without one the row stays blank.
 */
#include "gui/delegates/botcommanddelegate.h"

#include "base/objects/cvuser.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelbotcommands.h"

#include <QPainter>

namespace cvd::gui {

BotCommandDelegate::BotCommandDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize BotCommandDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(40));
}

void BotCommandDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    using namespace rows;
    const auto* bot = static_cast<const base::CVUser*>(index.data(ModelBotCommands::BotRole).value<void*>());
    // A user that is not a bot is treated like a missing one; the row keeps its height of 40
    // either way.
    if (bot == nullptr || !bot->isBot()) {
        return;
    }
    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    const QRect content = option.rect.adjusted(px(6), px(4), -px(12), -px(4));
    // The text starts 6 + 32 + 12 = 50 units from the row's left edge, as in the rows of
    // AliasDelegate.
    const QRect column = content.adjusted(px(32) + px(12), 0, 0, 0);
    const QString command = index.data(ModelBotCommands::CommandRole).toString();
    const StyleFont commandFont = font(13, true);
    const int advance = commandFont->metrics.horizontalAdvance(command);
    painter->setFont(commandFont->font);
    // Selection changes the background and hovering the command's colour, so a row can show both
    // at once.
    painter->setPen(option.state & QStyle::State_MouseOver ? guiStyle().color(ColorSlot::Accent).color()
                                                           : QColor(Qt::black));
    painter->drawText(column, Qt::AlignLeft | Qt::AlignVCenter, command);
    const StyleFont descriptionFont = font(14);
    painter->setFont(descriptionFont->font);
    painter->setPen(guiStyle().color(ColorSlot::GreyText).color());
    // In a row of 318 at scale one the column is 256 wide; a command of 80 puts the description at
    // 86 and leaves it 170. A command wider than the column gives a width of 0, not a negative
    // one.
    painter->drawText(
        column.adjusted(advance + px(6), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
        descriptionFont->metrics.elidedText(index.data(ModelBotCommands::DescriptionRole).toString(),
                                            Qt::ElideRight, qMax(column.width() - px(6) - advance, 0)));
    painter->restore();
}

} // namespace cvd::gui
