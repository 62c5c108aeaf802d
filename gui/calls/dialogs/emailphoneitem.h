#pragma once

#include "gui/widgets/tiles/tilelayoutitem.h"

#include <QString>

namespace cvd::gui {

// One guest of an invitation: an e-mail address or a phone number as typed, over its caption.
class EmailPhoneItem : public TileLayoutItem
{
public:
    enum Kind : qint32
    {
        EmailKind = 1,
        PhoneKind = 2,
    };

    EmailPhoneItem(TileLayout* layout, const QString& text, qint32 kind);

    const QString& text() const { return m_text; }
    qint32 kind() const { return m_kind; }

    void paint(QPainter& painter) override;

private:
    QString m_text;
    qint32 m_kind;
};

} // namespace cvd::gui
