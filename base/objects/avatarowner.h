#pragma once

#include "base/objects/avatarprovider.h"

namespace cvd::base {

// The avatar data of a model object: initials, the current photo and two placeholder colours.
class AvatarOwner : public AvatarProvider
{
public:
    AvatarOwner() = default;
    ~AvatarOwner() override;

    AvatarOwner(const AvatarOwner&) = delete;
    AvatarOwner& operator=(const AvatarOwner&) = delete;

    // The photo once it is loaded (asking may start its download), else null; the size is ignored.
    QSharedPointer<AbstractPhoto> photo(int size) override;
    int placeholderColor(quint8 table) const override;
    QString avatarText() const override { return m_avatarText; }

    // Called when the avatar photo finished loading, and each time its received picture is decoded.
    virtual void requestUpdate(quint64 value);

    void setAvatarText(const QString& text) { m_avatarText = text; }
    void setPlaceholderColors(int color0, int color1);
    // Replaces the photo; only the new photo's completions reach this owner.
    void setAvatarPhoto(const QSharedPointer<AbstractPhoto>& photo);
    const QSharedPointer<AbstractPhoto>& avatarPhoto() const { return m_avatarPhoto; }

private:
    QString m_avatarText;
    QSharedPointer<AbstractPhoto> m_avatarPhoto;
    int m_placeholderColors[2] = {0, 0};
};

} // namespace cvd::base
