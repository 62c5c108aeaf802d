#pragma once

#include "gui/history/items/historyitemcomponent.h"

#include <QString>

namespace cvd::gui {

// The pill with the day above the first row of a day; its text is made once.
class HistoryDateComponent final : public HistoryItemComponent
{
public:
    explicit HistoryDateComponent(const QString& text)
        : m_text(text)
    {}

    int kind() const override { return DaySeparator; }
    int height() const override;
    void paint(QPainter& painter, int top, int width) const override;
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace cvd::gui
