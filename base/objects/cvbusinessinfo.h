/*
 * Keeps the editable texts, category, tags and privacy flags of a business as a plain value. An
 * editor can copy it, change the copy through the setters, compare it with the original and call
 * toInput() to get the form for sending. The setters only store: they check nothing and notify
 * nobody, which is left to the object that holds the value.
 */
#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QStringList>

namespace tl::business {
class TL_businessInfo;
class TL_inputBusinessInfo;
} // namespace tl::business

namespace cvd::base {

// Who may find a business and whether it takes scheduled calls.
struct CVBusinessPrivacy
{
    bool searchable = false;
    bool scheduledCallsEnabled = false;

    // Used by the comparison in CVBusinessInfo, so a flag added to this struct has to be compared
    // here or a change to it goes unnoticed.
    friend bool operator==(const CVBusinessPrivacy& a, const CVBusinessPrivacy& b)
    {
        return a.searchable == b.searchable && a.scheduledCallsEnabled == b.scheduledCallsEnabled;
    }
};

// The business information of a profile.
class CVBusinessInfo
{
public:
    // Gives empty texts, category 0 and both privacy flags off.
    CVBusinessInfo() = default;
    explicit CVBusinessInfo(const tl::business::TL_businessInfo& info);

    // Builds a new object at each call, so changes made to this value afterwards do not reach one
    // already built.
    tl::Ptr<tl::business::TL_inputBusinessInfo> toInput() const;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& description() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }
    const QString& address() const { return m_address; }
    void setAddress(const QString& address) { m_address = address; }
    const QString& contactInfo() const { return m_contactInfo; }
    void setContactInfo(const QString& contactInfo) { m_contactInfo = contactInfo; }
    qint64 categoryId() const { return m_categoryId; }
    void setCategoryId(qint64 id) { m_categoryId = id; }
    const QStringList& tags() const { return m_tags; }
    void setTags(const QStringList& tags) { m_tags = tags; }
    const QString& email() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }
    const QString& site() const { return m_site; }
    void setSite(const QString& site) { m_site = site; }
    const CVBusinessPrivacy& privacy() const { return m_privacy; }
    void setPrivacy(const CVBusinessPrivacy& privacy) { m_privacy = privacy; }

    // CVBusinessProfile::setInfo() relies on this to skip storing and notifying when nothing
    // changed.
    bool operator==(const CVBusinessInfo& other) const;
    bool operator!=(const CVBusinessInfo& other) const { return !(*this == other); }

private:
    QString m_name;
    QString m_description;
    QString m_address;
    QString m_contactInfo;
    qint64 m_categoryId = 0;
    QStringList m_tags;
    QString m_email;
    QString m_site;
    CVBusinessPrivacy m_privacy;
};

} // namespace cvd::base
