#pragma once

#include "devserver/countedfaults.h"
#include "devserver/devserver.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace cvd::devserver {

class FixtureTable;

// The categories a new organization is filed under, and the requests for new organizations, kept
// as they came once their fields check out: a title, a listed category, a subcategory of it when it
// has any, the owner's names and an e-mail. Failures are data.
class OrganizationRequestStore
{
public:
    // A category with its subcategories, by id and name.
    struct Category
    {
        qint64 id = 0;
        QString name;
        QList<QPair<qint64, QString>> subcategories;
    };

    struct Request
    {
        qint32 account = 0;
        QString title;
        QString email;
        qint64 category = 0;
        // 0 for none.
        qint64 subcategory = 0;
        QString firstName;
        QString lastName;
    };

    // The caller's account, 0 when the call is not signed in.
    using AccountOf = std::function<qint32(const DevServer::Call& call)>;

    OrganizationRequestStore(FixtureTable* fixtures, AccountOf accountOf);

    void setCategories(const QList<Category>& categories) { m_categories = categories; }
    // The next requests of the type fail with the error code.
    void fail(quint32 requestTypeId, qint32 errorCode, int times = 1)
    {
        m_faults.set(requestTypeId, errorCode, times);
    }

    const QList<Request>& requests() const { return m_requests; }
    // "categories" and "request <title>" in order; failed ones start with "failed ".
    const QStringList& events() const { return m_events; }

private:
    DevServer::Reply categories(const DevServer::Call& call);
    DevServer::Reply request(const DevServer::Call& call);
    const Category* category(qint64 id) const;

    AccountOf m_accountOf;
    QList<Category> m_categories;
    QList<Request> m_requests;
    QStringList m_events;
    CountedFaults<quint32> m_faults;
};

} // namespace cvd::devserver
