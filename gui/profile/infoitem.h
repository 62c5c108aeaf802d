#pragma once

#include <QString>

#include <functional>

namespace cvd::gui {

class IconButton;
class Label;
class TextButton;

// One caption and value row of an InfoSection; the widgets are the section's children.
struct InfoItem
{
    enum Flag : int
    {
        TwoLines = 0x1,
        LineBelow = 0x2,
    };

    Label* caption = nullptr;
    TextButton* value = nullptr;
    IconButton* copyButton = nullptr;
    int top = 0;
    std::function<void()> onClick;
    std::function<QString()> text;
    std::function<bool()> isClickable;
    int flags = 0;
};

} // namespace cvd::gui
