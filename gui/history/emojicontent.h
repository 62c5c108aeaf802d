#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/widgets/cvwidget.h"

#include <QMap>

namespace cvd::gui {

class EmojiCollectionWidget;

// The emoji selector's sections stacked from the top: the recently used emoji, then each category.
class EmojiContent : public CVWidget
{
    Q_OBJECT

public:
    explicit EmojiContent(QWidget* parent);

    // By key: -1 recently used, 0 to 6 the categories.
    const QMap<int, EmojiCollectionWidget*>& sections() const { return m_sections; }

signals:
    void emojiSelected(const cvd::gui::EmojiEntry* emoji);

private:
    QMap<int, EmojiCollectionWidget*> m_sections;
};

} // namespace cvd::gui
