#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/widgets/toolbox.h"

#include <QMap>
#include <QPixmap>

namespace cvd::base {
class CVGiphyMedia;
class Context;
class History;
} // namespace cvd::base

namespace cvd::gui {

class EmojiContent;
class GiphyBrowserContent;
class ScrollArea;
class SearchField;
class TabBar;

// The pop-up picker above the composer's emoji button: all emoji by category with the recently
// used first and a strip to jump between sections, and the GIF and sticker search of the service.
class EmojiSelector : public ToolBox
{
    Q_OBJECT

public:
    enum Tab
    {
        EmojiTab = 1,
        GifsTab = 2,
        StickersTab = 3,
    };

    static constexpr int Rows = 8;

    // With popup it is a window of its own.
    EmojiSelector(QWidget* parent, base::Context* context, bool popup);

    void setEmojiOnly(bool emojiOnly);
    bool isEmojiOnly() const { return m_emojiOnly; }
    void setHistory(base::History* history);
    void resetGiphy();
    base::CVGiphyMedia* giphyItem(qint64 id) const;

    int currentTab() const { return m_currentTab; }
    int currentCategory() const { return m_currentCategory; }
    QRect stripRect() const { return m_stripRect; }
    // The strip's slots, one per section in key order from the recently used.
    int stripSlotCount() const { return int(m_tabIcons.size()); }
    QRect stripSlotRect(int slot) const;
    // What a slot's icon stands for, and its press: the top of that section.
    QString stripSlotName(int slot) const;
    void jumpToSlot(int slot);
    // The slot the keyboard is on while the selector has the focus: the arrows move it, Return,
    // Enter or Space jump to its section.
    int focusedSlot() const { return m_focusedSlot; }
    EmojiContent* content() const { return m_content; }
    GiphyBrowserContent* giphyContent() const { return m_giphyContent; }
    ScrollArea* scrollArea() const { return m_scrollArea; }
    TabBar* tabBar() const { return m_tabBar; }
    SearchField* searchField() const { return m_search; }

    int contentWidth() const override;
    int contentHeight() const override;

signals:
    void emojiSelected(const cvd::gui::EmojiEntry* emoji);
    void giphySelected(qint64 id);

public slots:
    void onContentScroll(int value);
    void onTabSelected(int id);
    void onGiphySearchQueryChanged(const QString& query);
    void onFadedOut();

protected:
    void prepareToShow() override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;
    void showChildren() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int giphyType() const { return m_currentTab == StickersTab ? 2 : 1; }
    void scrollToTop();
    QRect visibleContentRect(int value) const;
    void focusSlot(int slot);

    QMap<int, QPair<QPixmap, QPixmap>> m_tabIcons;
    QRect m_stripRect;
    int m_currentCategory = -1;
    int m_currentTab = 0;
    int m_focusedSlot = 0;
    bool m_emojiOnly = false;
    TabBar* m_tabBar;
    EmojiContent* m_content;
    GiphyBrowserContent* m_giphyContent;
    SearchField* m_search;
    ScrollArea* m_scrollArea;
    base::History* m_history = nullptr;
};

} // namespace cvd::gui
