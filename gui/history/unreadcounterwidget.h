#pragma once

#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

// The green badge with a chat's unread count; it paints nothing while the count is 0.
class UnreadCounterWidget : public CVWidget
{
    Q_OBJECT

public:
    explicit UnreadCounterWidget(QWidget* parent);

    int count() const { return m_count; }
    const QString& text() const { return m_text; }
    // Resizes to the text; true when the count changed.
    bool setCount(int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
    QString m_text;
};

} // namespace cvd::gui
