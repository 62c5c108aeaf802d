#pragma once

#include "base/objects/avatarprovider.h"

#include <QString>

namespace cvd::gui {

// The picture of a meeting whose creator is not known: no photo, a placeholder coloured by the
// meeting id with the title's first character.
class SimpleMeetingAvatarProvider final : public base::AvatarProvider
{
public:
    SimpleMeetingAvatarProvider(qint64 meetingId, const QString& title)
        : m_meetingId(meetingId)
        , m_title(title)
    {}

    QSharedPointer<base::AbstractPhoto> photo(int) override { return {}; }
    int placeholderColor(quint8) const override { return base::avatarColorIndex(m_meetingId, true); }
    QString avatarText() const override
    {
        if (m_title.isEmpty()) {
            return QStringLiteral("?");
        }
        const int length = m_title.at(0).isHighSurrogate() && m_title.size() > 1 ? 2 : 1;
        return m_title.left(length).toUpper();
    }

private:
    qint64 m_meetingId;
    QString m_title;
};

} // namespace cvd::gui
