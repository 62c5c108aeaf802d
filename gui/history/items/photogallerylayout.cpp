#include "gui/history/items/photogallerylayout.h"

#include <QtMath>

namespace cvd::gui {

namespace {

double ratioOf(const QSize& size)
{
    return size.width() > 0 && size.height() > 0 ? double(size.width()) / size.height() : 1.0;
}

} // namespace

void PhotoGalleryLayout::addTile(const QSize& size)
{
    m_sizes.append(size);
}

void PhotoGalleryLayout::layout(int width, int rowHeight)
{
    m_rects.clear();
    m_size = QSize();
    if (m_sizes.isEmpty() || width <= 0 || rowHeight <= 0) {
        return;
    }
    // Rows as index ranges: a row closes once its tiles at the row height fill the width.
    QList<QList<int>> rows{{}};
    double rowWidth = 0;
    for (int i = 0; i < m_sizes.size(); ++i) {
        const double tileWidth = ratioOf(m_sizes.at(i)) * rowHeight;
        const bool landscapeAfterSingle = rows.size() == 1 && rows.constFirst().size() == 1 &&
                                          m_sizes.at(i).width() > m_sizes.at(i).height();
        if (!rows.constLast().isEmpty() && (rowWidth + tileWidth > width || landscapeAfterSingle)) {
            rows.append(QList<int>());
            rowWidth = 0;
        }
        rows.last().append(i);
        rowWidth += tileWidth + m_margin;
    }
    if (rows.size() > 1 && rows.constLast().size() == 1 && rows.at(rows.size() - 2).size() > 1) {
        rows.last().prepend(rows[rows.size() - 2].takeLast());
    }
    int top = 0;
    int widest = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QList<int>& row = rows.at(r);
        double ratios = 0;
        for (int index : row) {
            ratios += ratioOf(m_sizes.at(index));
        }
        const int gaps = m_margin * int(row.size() - 1);
        const double natural = ratios * rowHeight + gaps;
        // Full rows stretch to the width; the last one keeps the row height when it fits.
        const bool stretch = r + 1 < rows.size() || natural > width;
        const int height = stretch ? qMax(1, int(qRound((width - gaps) / ratios))) : rowHeight;
        const int rowWidth = stretch ? width : int(qRound(natural));
        int left = 0;
        for (qsizetype k = 0; k < row.size(); ++k) {
            const bool last = k + 1 == row.size();
            const int tileWidth =
                last ? rowWidth - left : int(qRound(ratioOf(m_sizes.at(row.at(k))) * height));
            m_rects.append(QRect(left, top, tileWidth, height));
            left += tileWidth + m_margin;
        }
        widest = qMax(widest, rowWidth);
        top += height + m_margin;
    }
    m_size = QSize(widest, top - m_margin);
}

int PhotoGalleryLayout::tileAt(const QPoint& point) const
{
    for (int i = 0; i < m_rects.size(); ++i) {
        if (m_rects.at(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

} // namespace cvd::gui
