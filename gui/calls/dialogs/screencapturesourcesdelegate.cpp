/*
 * Paints one picture tile of a source grid and tells the view its size. A paint reads the title,
 * the pixels and their geometry through the model's roles, writes the title into a band at the
 * bottom and centres the scaled picture, with its frame, in the area above. The size is whatever
 * setTileSize stored last, so the owner keeps it in step with the view's grid.
 */
#include "gui/calls/dialogs/screencapturesourcesdelegate.h"

#include "gui/calls/dialogs/screencapturesourcesmodel.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace cvd::gui {

ScreenCaptureSourcesDelegate::ScreenCaptureSourcesDelegate(QObject* parent, const StyleFont& font)
    : QAbstractItemDelegate(parent)
    , m_font(font)
    , m_tileSize(px(180), px(180))
{}

int ScreenCaptureSourcesDelegate::titleBand() const
{
    // Without a font the band is just the 16 px of padding.
    return px(16) + (m_font.isNull() ? 0 : m_font->height);
}

void ScreenCaptureSourcesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QRect imageArea = r.adjusted(0, 0, 0, -titleBand());
    painter->save();
    if (!m_font.isNull()) {
        painter->setFont(m_font->font);
    }
    painter->setPen(hovered ? guiStyle().color(ColorSlot::Accent).color().darker(110)
                            : guiStyle().color(ColorSlot::DarkGreyText).color());
    const QString title = painter->fontMetrics().elidedText(
        index.data(ScreenCaptureSourcesModel::TitleRole).toString(), Qt::ElideRight, r.width() - px(16));
    painter->drawText(QRect(imageArea.bottomLeft(), r.bottomRight()), Qt::AlignHCenter | Qt::AlignTop, title);

    // The model hands out a picture only when its rows lie wholly inside its pixels.
    const QByteArray pixels = index.data(ScreenCaptureSourcesModel::PixelsRole).toByteArray();
    const int w = index.data(ScreenCaptureSourcesModel::WidthRole).toInt();
    const int h = index.data(ScreenCaptureSourcesModel::HeightRole).toInt();
    const int stride = index.data(ScreenCaptureSourcesModel::BytesPerLineRole).toInt();
    // QImage will read stride * h bytes from this buffer, so the sizes are checked first; the
    // product is taken as qsizetype so that it can't overflow an int. 320 x 180 at stride 1280
    // needs 230400 bytes.
    if (w > 0 && h > 0 && stride >= 4 * w && pixels.size() >= qsizetype(stride) * h) {
        // The image wraps the buffer without copying it, so pixels has to outlive picture.
        const QImage picture(reinterpret_cast<const uchar*>(pixels.constData()), w, h, stride,
                             QImage::Format_RGB32);
        // A landscape picture fills the width less 16 px, others the height less 16 px. In an area
        // 180 wide, 320 x 180 becomes 164 x 92.
        QSize shown =
            h < w ? QSize(imageArea.width() - px(16), int(double(imageArea.width() - px(16)) * h / w))
                  : QSize(int(double(imageArea.height() - px(16)) * w / h), imageArea.height() - px(16));
        // A very flat picture can round down to nothing: 2000 x 5 at 164 wide gives a height of 0.
        if (shown.width() > 0 && shown.height() > 0) {
            const QImage scaled = picture.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Centred by the scaled image's own size, which can differ from the one asked for
            // because the aspect ratio is kept.
            const QRect target(imageArea.x() + (imageArea.width() - scaled.width()) / 2,
                               imageArea.y() + (imageArea.height() - scaled.height()) / 2, scaled.width(),
                               scaled.height());
            painter->drawImage(target, scaled);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(
                QPen(hovered ? guiStyle().color(ColorSlot::Accent).color() : QColor(216, 221, 226), 1));
            painter->drawRoundedRect(QRectF(target).adjusted(-1, -1, 1, 1), 2, 2);
        }
    }
    painter->restore();
}

QSize ScreenCaptureSourcesDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_tileSize;
}

} // namespace cvd::gui
