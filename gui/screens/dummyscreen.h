#pragma once

#include "gui/screens/abstractscreen.h"

namespace cvd::gui {

// Screen 0: the product logo and "Connecting..." while the client connects or starts over.
class DummyScreen : public AbstractScreen
{
    Q_OBJECT

public:
    explicit DummyScreen(QWidget* window);

    void prepareToShow() override {}
    void onHidden() override {}
    bool isStartupScreen() const override { return true; }

signals:
    // Once, at the end of its first paint.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_painted = false;
};

} // namespace cvd::gui
