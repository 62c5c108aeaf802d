#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/widgets/cvwidget.h"

#include <QList>

namespace cvd::gui {

// One section of the emoji selector: its title row and a grid of seven emoji a row; on the
// accessibility bus a list of its emoji.
class EmojiCollectionWidget : public CVWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 7;

    EmojiCollectionWidget(QWidget* parent, const QList<EmojiPtr>& emojis, const QString& title);

    // The emoji under the point, -1 for none.
    int hitTest(const QPoint& point) const;
    int hovered() const { return m_hovered; }
    // The cell the keyboard is on, ringed; -1 for none.
    int focusedCell() const { return m_focused; }
    void setFocusedCell(int index);
    // A mouse move to the point, as the pointer's own would be.
    void hoverAt(const QPoint& point);
    // Records the emoji's use and tells it picked, as a click on its cell does.
    void pick(int index);
    int emojiCount() const { return int(m_emojis.size()); }
    EmojiPtr emojiAt(int index) const { return m_emojis[index]; }
    const QString& title() const { return m_title; }
    // The cell of the emoji in the widget's coordinates.
    QRect cellRect(int index) const;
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
    int m_focused = -1;
};

} // namespace cvd::gui
