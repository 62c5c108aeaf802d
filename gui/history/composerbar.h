#pragma once

#include "gui/style/stylecolor.h"
#include "gui/text/richtext.h"

#include <QPixmap>

namespace cvd::gui {

// The bar above the composer's input row: what the next send does or carries.
struct ComposerBar
{
    QPixmap thumbnail;
    StyleColor titleColour;
    RichText title;
    RichText text;
    // A forward draft: sending needs no text.
    bool forward = false;

    bool isVisible() const { return !title.text().isEmpty(); }
};

} // namespace cvd::gui
