/*
 * Holds a person's profile as one kind of extended user information. Code with a base pointer asks
 * isUserInfo or asUserInfo to reach it without a cast. Fields are set by a constructor and have no
 * setters, so a change means building another object, while toTL produces the input object to
 * send.
 */
#pragma once

#include "base/objects/cvuserextendedinfo.h"
#include "tl/core/tlptr.h"

#include <QDate>
#include <QSharedPointer>
#include <QString>

namespace tl {
class TL_userInfo;
class TL_inputUserInfo;
} // namespace tl

namespace cvd::base {

// A person's registered names, gender, birthday and profile texts.
class CVUserInfo final : public CVUserExtendedInfo
{
public:
    enum Gender
    {
        NotSpecified = 0,
        Male = 1,
        Female = 2
    };

    CVUserInfo(const QString& realFirstName, const QString& realLastName, int gender, const QDate& birthday,
               const QString& country, const QString& organization, const QString& title,
               const QString& email, const QString& about);
    explicit CVUserInfo(const tl::TL_userInfo& info);

    // Must agree with asUserInfo: both are overridden here, and the bot pair keeps the base
    // answers of false and null.
    bool isUserInfo() const override { return true; }
    const CVUserInfo* asUserInfo() const override { return this; }

    tl::Ptr<tl::TL_inputUserInfo> toTL() const;

    const QString& realFirstName() const { return m_realFirstName; }
    const QString& realLastName() const { return m_realLastName; }
    int gender() const { return m_gender; }
    // Invalid when the birthday is not known; check isValid before showing it.
    const QDate& birthday() const { return m_birthday; }
    const QString& country() const { return m_country; }
    const QString& organization() const { return m_organization; }
    const QString& title() const { return m_title; }
    const QString& email() const { return m_email; }
    const QString& about() const { return m_about; }

    bool operator==(const CVUserInfo& other) const;
    bool operator!=(const CVUserInfo& other) const { return !(*this == other); }

private:
    QString m_realFirstName;
    QString m_realLastName;
    qint32 m_gender = NotSpecified;
    QDate m_birthday;
    QString m_country;
    QString m_organization;
    QString m_title;
    QString m_email;
    QString m_about;
};

} // namespace cvd::base
