#include "gui/history/abstractmessageinput.h"

namespace cvd::gui {

AbstractMessageInput::AbstractMessageInput(QWidget* parent)
    : QWidget(parent)
{}

AbstractMessageInput::~AbstractMessageInput() = default;

} // namespace cvd::gui
