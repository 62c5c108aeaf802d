#pragma once

#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/animatedcolor.h"

namespace cvd::gui {

// One tab of a TabBar: upper-cased text whose colour follows the hover, a separator on its right
// unless it is the last.
class TabBarItem : public AbstractButton
{
    Q_OBJECT

public:
    TabBarItem(QWidget* parent, int id, const QString& text);

    int id() const override { return m_id; }
    const QString& text() const { return m_text; }
    bool isLast() const { return m_last; }
    void setLast(bool last);
    QColor textColor() const { return m_textColor.current(); }

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QString accessibleText() const override { return m_text; }

protected:
    void onStateChanged(uint oldState) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_id;
    QString m_text;
    bool m_last = false;
    AnimatedColor m_textColor;
};

} // namespace cvd::gui
