#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/widgets/cvwidget.h"

#include <QList>

namespace cvd::gui {

// One section of the emoji selector: its title row and a grid of seven emoji a row.
class EmojiCollectionWidget : public CVWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 7;

    EmojiCollectionWidget(QWidget* parent, const QList<EmojiPtr>& emojis, const QString& title);

    // The emoji under the point, -1 for none.
    int hitTest(const QPoint& point) const;
    int hovered() const { return m_hovered; }
    // A mouse move to the point, as the pointer's own would be.
    void hoverAt(const QPoint& point);
    static int cellSize();

signals:
    void emojiSelected(const cvd::gui::EmojiEntry* emoji);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect rowBand(int first, int second) const;

    const QList<EmojiPtr>& m_emojis;
    QString m_title;
    int m_hovered = -1;
};

} // namespace cvd::gui
