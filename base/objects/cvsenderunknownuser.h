/*
 * Fills both the sender and the avatar role from a bare id, with no peer and no photo behind it.
 */
#pragma once

#include "base/objects/avatarprovider.h"
#include "base/objects/cvsender.h"

#include <QCoreApplication>

namespace cvd::base {

// The placeholder sender of a message whose sender the registry cannot resolve.
class CVSenderUnknownUser final : public CVSender, public AvatarProvider
{
    Q_DECLARE_TR_FUNCTIONS(CVSenderUnknownUser)

public:
    explicit CVSenderUnknownUser(qint64 id)
        : m_id(id)
    {}

    CVPeerData* asPeer() override { return nullptr; }
    AvatarProvider* avatarProvider() override { return this; }
    qint64 id() const override { return m_id; }
    QString displayName() const override;

    QSharedPointer<AbstractPhoto> photo(int) override { return {}; }
    // The argument is ignored; the colour is worked out from the id.
    int placeholderColor(quint8) const override { return avatarColorIndex(m_id, false); }
    QString avatarText() const override { return QStringLiteral("?"); }

private:
    // Zero means that no id is known, and displayName then leaves the number out.
    qint64 m_id;
};

} // namespace cvd::base
