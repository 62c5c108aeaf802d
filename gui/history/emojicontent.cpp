#include "gui/history/emojicontent.h"

#include "gui/emoji/recentemoji.h"
#include "gui/history/emojicollectionwidget.h"

#include <array>

namespace cvd::gui {

EmojiContent::EmojiContent(QWidget* parent)
    : CVWidget(parent)
{
    const std::array<const char*, 8> titles{
        QT_TR_NOOP("Recently used"), QT_TR_NOOP("People"), QT_TR_NOOP("Nature"),  QT_TR_NOOP("Food"),
        QT_TR_NOOP("Activity"),      QT_TR_NOOP("Travel"), QT_TR_NOOP("Objects"), QT_TR_NOOP("Symbols")};
    int y = 0;
    for (int key = -1; key <= 6; ++key) {
        const QList<EmojiPtr>* emojis = emojiListForSection(key);
        auto* section = new EmojiCollectionWidget(this, *emojis, tr(titles[std::size_t(key + 1)]));
        section->move(0, y);
        y += section->height();
        connect(section, &EmojiCollectionWidget::emojiSelected, this, &EmojiContent::emojiSelected);
        m_sections.insert(key, section);
    }
    setFixedSize(EmojiCollectionWidget::Columns * EmojiCollectionWidget::cellSize(), y);
}

} // namespace cvd::gui
