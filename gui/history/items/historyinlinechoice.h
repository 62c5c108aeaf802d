#pragma once

#include "base/history/inlinechoice.h"
#include "gui/history/items/historymedia.h"
#include "gui/widgets/tiles/tilelayout.h"

namespace cvd::gui {

class ChoiceLayoutItem;

// The buttons a bot attached to a message: a keyboard whose buttons answer at once, or a
// multi-choice list the user ticks and sends with "Submit". The buttons are tiles in rows.
class HistoryInlineChoice final : public HistoryMedia, public TileLayout
{
public:
    explicit HistoryInlineChoice(const base::InlineChoice& choice);

    std::unique_ptr<HistoryMedia> clone() const override { return nullptr; }
    int type() const override { return m_kind; }
    bool hitTest(int x, int y, base::LinkPtr& out) override;
    void onMediaUpdated() override { relayout(); }
    QString text() const override { return {}; }
    bool isEmpty() const override { return TileLayout::isEmpty(); }
    bool isPadded() const override { return false; }
    bool isAboveText() const override { return false; }
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void mouseMove(const QPoint& point) override;
    void mousePress(const QPoint& point) override;
    void mouseRelease(const QPoint& point) override;

    int tileCount() const { return count(); }
    // In item coordinates, as last laid out.
    QRect tileRect(int index) const;
    const ChoiceLayoutItem& tile(int index) const;
    QRect submitRect() const;
    bool isSubmitHovered() const { return m_submitHovered; }
    // The keyboard button a click chose, sent on the release.
    void selectButton(const QString& value, const QString& label, bool checked);

protected:
    void updateArea(const QRect& area) override;
    void setContentSize(const QSize& size) override;

private:
    void activate(base::LinkPtr link);

    int m_kind;
    bool m_resizing = false;
    const TileLayoutItem* m_pressedTile = nullptr;
    bool m_submitHovered = false;
    bool m_submitPressed = false;
    QString m_selectedValue;
    QString m_selectedLabel;
    bool m_selectedChecked = false;
};

} // namespace cvd::gui
