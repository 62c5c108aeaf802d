#pragma once

#include "gui/text/abstracttextlink.h"

namespace cvd {

// The text links that show and target their text as written: e-mail addresses, mentions,
// hashtags and bot commands.
class PlainTextLink : public AbstractTextLink
{
public:
    const QString& text() const override { return m_text; }
    const QString& displayText() const override { return m_text; }
    QString target() const override { return m_text; }

protected:
    explicit PlainTextLink(const QString& text)
        : m_text(text)
    {}

private:
    QString m_text;
};

} // namespace cvd
