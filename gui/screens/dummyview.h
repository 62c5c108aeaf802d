#pragma once

#include "gui/screens/abstractview.h"

namespace cvd::gui {

// View 1: the product's pattern while no chat or profile is open.
class DummyView : public AbstractView
{
    Q_OBJECT

public:
    explicit DummyView(MainScreen* screen);

    int viewId() const override { return PlaceholderViewId; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cvd::gui
