#pragma once

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>

namespace cvd::base {

// One category that business profiles refer to.
struct BusinessCategoryInfo
{
    qint64 id = 0;
    QString name;
};

// The organization's business categories in the order they came, found by id.
class BusinessCategoryList
{
public:
    // An id already listed keeps its first name.
    void add(qint64 id, const QString& name);
    void clear();
    QSharedPointer<BusinessCategoryInfo> category(qint64 id) const { return m_byId.value(id); }
    const QList<QSharedPointer<BusinessCategoryInfo>>& categories() const { return m_list; }

private:
    QList<QSharedPointer<BusinessCategoryInfo>> m_list;
    QHash<qint64, QSharedPointer<BusinessCategoryInfo>> m_byId;
};

} // namespace cvd::base
