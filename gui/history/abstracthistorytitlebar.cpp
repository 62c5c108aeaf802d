/*
 * Passes the parent to CVWidget and defines the destructor out of line.
 */
#include "gui/history/abstracthistorytitlebar.h"

namespace cvd::gui {

AbstractHistoryTitleBar::AbstractHistoryTitleBar(QWidget* parent)
    : CVWidget(parent)
{}

AbstractHistoryTitleBar::~AbstractHistoryTitleBar() = default;

} // namespace cvd::gui
