#pragma once

#include "base/context/contextmember.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class AbstractView;
class IconButton;

// The bar over a profile: back arrow, title and the actions icon. A press on the bar released
// inside it goes back too.
class ProfileTitlebar : public CVWidget, public base::ContextMember
{
    Q_OBJECT

public:
    explicit ProfileTitlebar(AbstractView* view);

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    IconButton* backButton() const { return m_backButton; }
    IconButton* actionsButton() const { return m_actionsButton; }
    // Where the title is drawn.
    QRect titleRect() const;

signals:
    void backClicked();
    void actionsClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeButtons();

    bool m_pressed = false;
    QString m_title;
    IconButton* m_backButton;
    IconButton* m_actionsButton;
};

} // namespace cvd::gui
