#pragma once

#include "net/request.h"

#include <QList>

namespace cvd::net {

// A message whose body carries several serialized requests, each with its own message id and
// sequence number. It lives for one sending only.
class RequestsContainer : public Request
{
public:
    RequestsContainer();

    bool isContainer() const override { return true; }

    // The item already has its message id, sequence number and body.
    void add(const QSharedPointer<Request>& item);

    qint32 totalSize() const { return m_totalSize; }
    const QList<QSharedPointer<Request>>& items() const { return m_items; }

protected:
    void serialize() override;

private:
    qint32 m_totalSize = 0;
    QList<QSharedPointer<Request>> m_items;
};

} // namespace cvd::net
