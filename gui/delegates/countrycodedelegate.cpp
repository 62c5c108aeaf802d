/*
 * Paints a country row with the flag at the left, the calling code at the right and the elided
 * name between them. The code is drawn first, because its measured width decides how much room is
 * left for the name. A row without a flag keeps the flag's room, so the names line up.
 */
#include "gui/delegates/countrycodedelegate.h"

#include "base/context/phonewithplus.h"
#include "gui/delegates/rowpainting.h"
#include "gui/emoji/emojiflags.h"
#include "gui/emoji/emojisprites.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "models/countriesmodel.h"

#include <QPainter>

namespace cvd::gui {

CountryCodeDelegate::CountryCodeDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize CountryCodeDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The two px(5) match the vertical inset in paint(), which leaves the flag its full height.
    return QSize(-1, px(5) + guiStyle().emoji().pickerSize + px(5));
}

void CountryCodeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    painter->save();
    const QRect inner = option.rect.adjusted(px(5), px(5), -px(10), -px(5));
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    const QString code = index.data(CountriesModel::CountryCodeRole).toString();
    // Only a code of exactly two characters is looked up; a missing flag or sprite just leaves the
    // place empty.
    if (code.size() == 2) {
        if (EmojiPtr flag = flagEmoji(code)) {
            const StylePixmap pixmap = emojiPixmap(flag, 2);
            if (!pixmap.isNull()) {
                painter->drawPixmap(inner.topLeft(), pixmap.pixmap());
            }
        }
    }
    const StyleFont font = rows::font(14);
    painter->setFont(font->font);
    const QString calling = base::phoneWithPlus(index.data(CountriesModel::CallingCodeRole).toString());
    painter->setPen(Qt::black);
    painter->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, calling);
    // An inner width of 200, a flag of 20, a gap of 4 and a code 30 wide leave 146 for the name. A
    // narrow row can make this negative, hence the clamp below.
    const QRect name = inner.adjusted(px(4) + guiStyle().emoji().pickerSize, 0,
                                      -font->metrics.horizontalAdvance(calling), 0);
    painter->setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      font->metrics.elidedText(index.data(CountriesModel::CountryNameRole).toString(),
                                               Qt::ElideRight, qMax(name.width(), 0)));
    painter->restore();
}

} // namespace cvd::gui
