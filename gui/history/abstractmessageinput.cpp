/*
 * Passes the parent to CVWidget and defines the destructor out of line.
 */
#include "gui/history/abstractmessageinput.h"

namespace cvd::gui {

AbstractMessageInput::AbstractMessageInput(QWidget* parent)
    : CVWidget(parent)
{}

AbstractMessageInput::~AbstractMessageInput() = default;

} // namespace cvd::gui
