#include "base/objects/avatarowner.h"

#include "base/objects/abstractphoto.h"
#include "core/digest.h"

#include <QtEndian>

namespace cvd::base {

int avatarColorIndex(qint64 id, bool signFlag)
{
    const qint64 value = signFlag ? id : qint64(0 - quint64(id));
    const QByteArray digest = idDigest(value);
    const auto number = qFromLittleEndian<qint64>(digest.constData());
    // The absolute value of the smallest number does not exist; its remainder is 0 either way.
    return int(number % 8 < 0 ? -(number % 8) : number % 8);
}

AvatarOwner::~AvatarOwner()
{
    if (m_avatarPhoto) {
        m_avatarPhoto->setLoadedCallback({});
    }
}

QSharedPointer<AbstractPhoto> AvatarOwner::photo(int)
{
    if (m_avatarPhoto && m_avatarPhoto->ensureLoaded()) {
        return m_avatarPhoto;
    }
    return {};
}

int AvatarOwner::placeholderColor(quint8 table) const
{
    return m_placeholderColors[table == 0 ? 0 : 1];
}

void AvatarOwner::requestUpdate(quint64) {}

void AvatarOwner::setPlaceholderColors(int color0, int color1)
{
    m_placeholderColors[0] = color0;
    m_placeholderColors[1] = color1;
}

void AvatarOwner::setAvatarPhoto(const QSharedPointer<AbstractPhoto>& photo)
{
    if (m_avatarPhoto) {
        m_avatarPhoto->setLoadedCallback({});
    }
    m_avatarPhoto = photo;
    if (m_avatarPhoto) {
        // Told again when the picture is decoded: the rows then paint it in place of the placeholder.
        m_avatarPhoto->setLoadedCallback([this](qint64 fileId) { requestUpdate(quint64(fileId)); });
    }
}

} // namespace cvd::base
