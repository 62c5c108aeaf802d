/*
 * Paints a plain text row whose selection shows as a check mark instead of a filled background.
 * paint() insets the row and hands it to the free function paintCheckedText(), which takes the
 * inner rectangle, text, font and color from its caller. The hover fill and the vertical centring
 * of the mark use the whole option.rect, while the horizontal places come from the inner
 * rectangle.
 */
#include "gui/delegates/checkboxdelegate.h"

#include "gui/delegates/rowpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

void paintCheckedText(QPainter& painter, const QStyleOptionViewItem& option, const QRect& inner,
                      const QString& text, const StyleFont& font, const QColor& color)
{
    if (option.state & QStyle::State_MouseOver) {
        painter.fillRect(option.rect, guiStyle().color(ColorSlot::HoveredRow).color());
    }
    const StylePixmap* check = rows::icon(IconSlot::ListCheck);
    // A missing icon counts as 0 wide: no mark is drawn and the text starts px(10) from the inner
    // left edge.
    const int checkWidth = check != nullptr ? check->width() : 0;
    if (check != nullptr && (option.state & QStyle::State_Selected)) {
        painter.drawPixmap(inner.left(), option.rect.top() + (option.rect.height() - check->height()) / 2,
                           check->pixmap());
    }
    // The check mark's room is kept on every row, so the texts line up.
    const QRect textRect = inner.adjusted(checkWidth + px(10), 0, 0, 0);
    // The font and pen stay changed on return, so the caller has to save and restore the painter,
    // as paint() does.
    painter.setFont(font->font);
    painter.setPen(color);
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter,
        font->metrics.elidedText(text, Qt::ElideRight, qMax(inner.width() - checkWidth - px(10), 0)));
}

CheckboxDelegate::CheckboxDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{}

QSize CheckboxDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(30));
}

void CheckboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    painter->save();
    paintCheckedText(*painter, option, option.rect.adjusted(px(10), px(5), -px(10), -px(5)),
                     index.data(Qt::DisplayRole).toString(), rows::font(14), Qt::black);
    painter->restore();
}

} // namespace cvd::gui
