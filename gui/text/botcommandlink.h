#pragma once

#include "gui/text/plaintextlink.h"

namespace cvd {

// "/" and a command, with an optional "@" and bot name; a click sends it to the open chat.
class BotCommandLink : public PlainTextLink
{
public:
    explicit BotCommandLink(const QString& text)
        : PlainTextLink(text)
    {}

    QLatin1String typeName() const override { return QLatin1String("BotCommandLink"); }
    void open(qint32 button) override;
};

} // namespace cvd
