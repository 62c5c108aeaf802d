#pragma once

#include "gui/history/items/historyitemcomponent.h"

#include <QCoreApplication>

namespace cvd::gui {

// The full-width "Unread Messages" band above the first unread message.
class HistoryUnreadBarComponent final : public HistoryItemComponent
{
    Q_DECLARE_TR_FUNCTIONS(History)

public:
    int kind() const override { return UnreadBar; }
    int height() const override;
    void paint(QPainter& painter, int top, int width) const override;
};

} // namespace cvd::gui
