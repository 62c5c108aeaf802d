#pragma once

#include "gui/text/textlink.h"

namespace cvd {

// A link whose visible text differs from its address; it never shows the whole address and a
// click on it does nothing.
class CustomTextLink : public TextLink
{
public:
    explicit CustomTextLink(const QString& text)
        : TextLink(text, false)
    {}

    void open(qint32) override {}
};

} // namespace cvd
