#pragma once

#include "gui/screens/abstractview.h"

namespace cvd::gui {

// View 1: the product's pattern while no chat or profile is open.
class DummyView : public AbstractView
{
    Q_OBJECT

public:
    explicit DummyView(MainScreen* screen);

    ViewId viewId() const override { return ViewId::Placeholder; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cvd::gui
