#pragma once

#include "gui/screens/pages/pageaction.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class CounterBadge;
class IconButton;
class Label;

// A tile of the home screen menu: a big icon that runs the tile's callback, its caption, a
// counter badge and, once it has actions, a drop-down arrow with their menu.
class HomeScreenMenuItem : public CVWidget
{
    Q_OBJECT

public:
    static constexpr int ActionsMenuWidth = 200;

    HomeScreenMenuItem(QWidget* parent, const QSize& size, const StylePixmap& icon, const QString& caption,
                       std::function<void()> callback);

    void addAction(const QString& text, const StylePixmap& icon, std::function<void()> callback);
    void setCounter(int count);
    QSize sizeHint() const override { return m_size; }

    IconButton* iconButton() const { return m_iconButton; }
    CounterBadge* badge() const { return m_badge; }
    Label* label() const { return m_label; }
    IconButton* dropDownButton() const { return m_dropDownButton; }
    const QList<PageAction>& actions() const { return m_actions; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    QSize m_size;
    QList<PageAction> m_actions;
    IconButton* m_iconButton;
    CounterBadge* m_badge;
    Label* m_label;
    IconButton* m_dropDownButton;
};

} // namespace cvd::gui
