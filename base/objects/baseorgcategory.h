#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QString>

namespace tl::categories {
class TLOrganizationCategory;
class TLOrganizationSubcategory;
} // namespace tl::categories

namespace cvd::base {

// A category of organizations: its id, its place in lists and its name.
class BaseOrgCategory
{
public:
    using ID = qint64;

    virtual bool isSubcategory() const = 0;
    virtual ~BaseOrgCategory() = default;

    ID id() const { return m_id; }
    qint32 priority() const { return m_priority; }
    const QString& name() const { return m_name; }

protected:
    BaseOrgCategory() = default;
    BaseOrgCategory(const BaseOrgCategory&) = default;
    BaseOrgCategory& operator=(const BaseOrgCategory&) = default;

    void set(ID id, qint32 priority, const QString& name)
    {
        m_id = id;
        m_priority = priority;
        m_name = name;
    }

private:
    ID m_id = 0;
    qint32 m_priority = 0;
    QString m_name;
};

class CVOrgCategory final : public BaseOrgCategory
{
public:
    CVOrgCategory() = default;
    // A missing category gives id 0 and an empty name.
    explicit CVOrgCategory(const tl::Ptr<tl::categories::TLOrganizationCategory>& category);

    bool isSubcategory() const override { return false; }
};

class CVOrgSubcategory final : public BaseOrgCategory
{
public:
    CVOrgSubcategory() = default;
    // The empty subcategory gives id 0 and an empty name.
    explicit CVOrgSubcategory(const tl::Ptr<tl::categories::TLOrganizationSubcategory>& subcategory);

    bool isSubcategory() const override { return true; }
};

} // namespace cvd::base
