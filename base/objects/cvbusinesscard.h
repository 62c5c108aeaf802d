#pragma once

#include "base/objects/cvbusinessavailability.h"

#include <QSharedPointer>
#include <QString>

namespace tl::business {
class TL_businessCard;
}

namespace cvd::base {

class ContextModel;
class CVPhotoMedia;
class CVUser;

// One business found by a search: the user behind it with the card's own name, photo, category,
// address and current availability.
class CVBusinessCard
{
public:
    explicit CVBusinessCard(CVUser* user);

    // Null when the registry does not know the card's user.
    static QSharedPointer<CVBusinessCard> fromTL(const tl::business::TL_businessCard& card,
                                                 ContextModel* model);

    CVUser* user() const { return m_user; }
    CVPhotoMedia* photo() const { return m_photo; }
    void setPhoto(CVPhotoMedia* photo) { m_photo = photo; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    qint64 categoryId() const { return m_categoryId; }
    void setCategoryId(qint64 id) { m_categoryId = id; }
    const QString& address() const { return m_address; }
    void setAddress(const QString& address) { m_address = address; }
    const CVBusinessAvailability& availability() const { return m_availability; }
    void setAvailability(const CVBusinessAvailability& availability) { m_availability = availability; }

private:
    CVUser* m_user;
    CVPhotoMedia* m_photo = nullptr;
    QString m_name;
    qint64 m_categoryId = 0;
    QString m_address;
    CVBusinessAvailability m_availability;
};

} // namespace cvd::base
