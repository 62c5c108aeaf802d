#pragma once

#include "gui/text/plaintextlink.h"

namespace cvd {

// "#" and a tag; shown as a link, a click does nothing.
class HashtagLink : public PlainTextLink
{
public:
    explicit HashtagLink(const QString& text)
        : PlainTextLink(text)
    {}

    QLatin1String typeName() const override { return QLatin1String("HashtagLink"); }
    void open(qint32) override {}
};

} // namespace cvd
