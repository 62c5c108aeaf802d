#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/widgets/cvwidget.h"

#include <QMap>

namespace cvd::gui {

class EmojiCollectionWidget;

// The emoji selector's sections stacked from the top: the recently used emoji, then each category.
// With the keyboard focus the arrow keys move a ring through the grid, across the sections, and
// Return or Space picks the emoji in it.
class EmojiContent : public CVWidget
{
    Q_OBJECT

public:
    explicit EmojiContent(QWidget* parent);

    // By key: -1 recently used, 0 to 6 the categories.
    const QMap<int, EmojiCollectionWidget*>& sections() const { return m_sections; }
    // The section and cell of the ring; the key is that of no section before the first move.
    int currentSection() const { return m_currentSection; }
    int currentCell() const { return m_currentCell; }

signals:
    void emojiSelected(const cvd::gui::EmojiEntry* emoji);
    // The ring moved to the rectangle, in the content's coordinates.
    void cellFocused(const QRect& rect);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The keys of the sections that hold emoji, in order.
    QList<int> filledSections() const;
    void moveTo(int section, int cell);
    // One step by the arrow key; false when the ring stays.
    bool step(int key);

    QMap<int, EmojiCollectionWidget*> m_sections;
    int m_currentSection = NoSection;
    int m_currentCell = -1;

    static constexpr int NoSection = -2;
};

} // namespace cvd::gui
