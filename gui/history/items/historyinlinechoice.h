#pragma once

#include "base/history/inlinechoice.h"
#include "gui/history/items/choicelayoutitem.h"
#include "gui/history/items/historymedia.h"

#include <vector>

namespace cvd::gui {

// The buttons a bot attached to a message: a keyboard whose buttons answer at once, or a
// multi-choice list the user ticks and sends with "Submit".
class HistoryInlineChoice final : public HistoryMedia
{
public:
    explicit HistoryInlineChoice(const base::InlineChoice& choice);

    std::unique_ptr<HistoryMedia> clone() const override { return nullptr; }
    int type() const override { return m_kind; }
    bool hitTest(int x, int y, base::LinkPtr& out) override;
    void onMediaUpdated() override { relayoutOwner(); }
    QString text() const override { return {}; }
    bool isEmpty() const override { return m_tiles.empty(); }
    bool isPadded() const override { return false; }
    bool isAboveText() const override { return false; }
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void mouseMove(const QPoint& point) override;
    void mousePress(const QPoint& point) override;
    void mouseRelease(const QPoint& point) override;

    int tileCount() const { return int(m_tiles.size()); }
    // In item coordinates, as last laid out.
    QRect tileRect(int index) const { return m_rects.value(index); }
    const ChoiceLayoutItem& tile(int index) const { return m_tiles.at(std::size_t(index)); }
    QRect submitRect() const;
    bool isSubmitHovered() const { return m_submitHovered; }

private:
    int tileAt(const QPoint& point) const;
    void activate(base::LinkPtr link);

    int m_kind;
    std::vector<ChoiceLayoutItem> m_tiles;
    QList<QRect> m_rects;
    int m_hoveredTile = -1;
    int m_pressedTile = -1;
    bool m_submitHovered = false;
    bool m_submitPressed = false;
    QString m_selectedValue;
    QString m_selectedLabel;
    bool m_selectedChecked = false;
};

} // namespace cvd::gui
