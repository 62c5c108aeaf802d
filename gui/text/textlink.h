#pragma once

#include "gui/text/abstracttextlink.h"

class QUrl;

namespace cvd {

// A web address in a text. It opens the program's own links inside the program, and hands the
// desktop only addresses of the schemes the entity finder makes links of (urlschemes.txt); any
// other scheme is ignored.
class TextLink : public AbstractTextLink
{
public:
    TextLink(const QString& text, bool fullyShown);

    QLatin1String typeName() const override { return QLatin1String("TextLink"); }
    void open(qint32 button) override;
    const QString& text() const override { return m_text; }
    const QString& displayText() const override { return m_displayText; }
    // The encoded address, "http://" in front when it has no scheme.
    QString target() const override;
    bool fullyShown() const override { return m_fullyShown; }
    void setFullyShown(bool shown) override { m_fullyShown = shown; }

    // Whether the desktop may open an address of that scheme without asking.
    static bool isDirectlyOpened(const QUrl& url);

private:
    QString m_text;
    QString m_displayText;
    bool m_fullyShown;
};

} // namespace cvd
