/*
 * Acts as both the caller and its own avatar provider, with the stored participant id as its only
 * data.
 */
#pragma once

#include "base/objects/avatarprovider.h"
#include "base/objects/calleruser.h"

#include <QCoreApplication>

namespace cvd::base {

// The caller shown for a participant whose user the client does not know.
class CallerUserUnknown final : public CallerUser, public AvatarProvider
{
    Q_DECLARE_TR_FUNCTIONS(CallerUserUnknown)

public:
    explicit CallerUserUnknown(const CallParticipantId& id)
        : m_id(id)
    {}

    CallParticipantId participantId() const override { return m_id; }
    // Returns this very object, so the pointer is valid only while the caller exists.
    AvatarProvider* avatarProvider() override { return this; }
    QString displayName() const override;

    // Null whatever is asked for, which leaves the question mark and the placeholder color.
    QSharedPointer<AbstractPhoto> photo(int) override { return {}; }
    int placeholderColor(quint8) const override { return avatarColorIndex(m_id.id, false); }
    QString avatarText() const override { return QStringLiteral("?"); }

private:
    CallParticipantId m_id;
};

} // namespace cvd::base
