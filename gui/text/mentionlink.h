#pragma once

#include "gui/text/plaintextlink.h"

namespace cvd {

// "@" and a user name; a click looks the name up and opens its peer.
class MentionLink : public PlainTextLink
{
public:
    explicit MentionLink(const QString& text)
        : PlainTextLink(text)
    {}

    QLatin1String typeName() const override { return QLatin1String("MentionLink"); }
    void open(qint32 button) override;
};

} // namespace cvd
