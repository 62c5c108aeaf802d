#pragma once

#include "gui/text/plaintextlink.h"

namespace cvd {

// An e-mail address; a click opens a new mail to it.
class EmailLink : public PlainTextLink
{
public:
    explicit EmailLink(const QString& text)
        : PlainTextLink(text)
    {}

    QLatin1String typeName() const override { return QLatin1String("EmailLink"); }
    void open(qint32 button) override;
};

} // namespace cvd
