#pragma once

#include "gui/style/stylefont.h"

#include <QAbstractItemDelegate>
#include <QSize>

namespace cvd::gui {

// A tile of the capture-source chooser: the source's picture in a thin frame over its title.
class ScreenCaptureSourcesDelegate : public QAbstractItemDelegate
{
public:
    ScreenCaptureSourcesDelegate(QObject* parent, const StyleFont& font);

    void setTileSize(const QSize& size) { m_tileSize = size; }
    const QSize& tileSize() const { return m_tileSize; }
    // The band under the picture that holds the title.
    int titleBand() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    StyleFont m_font;
    QSize m_tileSize;
};

} // namespace cvd::gui
