#pragma once

#include <functional>

namespace cvd::gui {

class Dialog;

// What a busy dialog does once its request is answered: it closes when the server took it, and
// otherwise shows "Error happened" and stays open for another try.
std::function<void(bool)> requestOutcome(Dialog* dialog);

} // namespace cvd::gui
