#pragma once

#include <QSharedPointer>
#include <QString>

namespace cvd::base {

class AbstractPhoto;

// What draws a round picture: a photo when one is ready, else initials on a placeholder colour.
class AvatarProvider
{
public:
    virtual ~AvatarProvider() = default;

    // The photo for about size pixels (0 or less: the default picture), or null.
    virtual QSharedPointer<AbstractPhoto> photo(int size) = 0;
    // The index (0..7) into placeholder colour table 0 or 1 of the style.
    virtual int placeholderColor(quint8 table) const = 0;
    virtual QString avatarText() const = 0;

protected:
    AvatarProvider() = default;
    AvatarProvider(const AvatarProvider&) = default;
    AvatarProvider& operator=(const AvatarProvider&) = default;
};

// The placeholder colour index the style's avatar colour rule gives an id: the MD5 digest of the id
// (negated when signFlag is false) read as a little-endian signed 64-bit number, absolute value mod 8.
int avatarColorIndex(qint64 id, bool signFlag);

} // namespace cvd::base
