#pragma once

#include "gui/text/link.h"

#include <QLatin1String>
#include <QString>

namespace cvd {

// A link inside the text of a rich text: an address, an e-mail address, a mention, a hashtag or a
// bot command, with the text it was taken from.
class AbstractTextLink : public base::Link
{
public:
    base::LinkKind kind() const override { return base::LinkKind::Text; }
    void onClick() override { open(Qt::LeftButton); }
    // Same type name, text, display text, target and fullyShown flag.
    bool equals(const base::Link* other) const override;

    virtual QLatin1String typeName() const = 0;
    // Acts for the left and the middle button only.
    virtual void open(qint32 button) = 0;
    // The text as written in the message.
    virtual const QString& text() const = 0;
    virtual const QString& displayText() const = 0;
    virtual QString target() const = 0;
    virtual bool fullyShown() const { return true; }
    virtual void setFullyShown(bool) {}

protected:
    static bool isActingButton(qint32 button);
};

} // namespace cvd
