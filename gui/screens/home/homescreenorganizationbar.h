#pragma once

#include "base/context/contextmember.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class Label;
class TextButton;

// The home screen's strip of the organization: its name over "click to change", right-aligned
// against its logo.
class HomeScreenOrganizationBar : public CVWidget, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 50;

    HomeScreenOrganizationBar(QWidget* parent, base::Context* context);

    QSize sizeHint() const override;
    // The widest the bar may grow.
    void setMaxBarWidth(int width);
    QRect logoRect() const { return m_logoRect; }
    Label* nameLabel() const { return m_nameLabel; }
    TextButton* changeButton() const { return m_changeButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_logoRect;
    Label* m_nameLabel;
    TextButton* m_changeButton;
};

} // namespace cvd::gui
