#include "net/connection.h"

namespace cvd::net {

namespace {

Connection::Factory& factory()
{
    static Connection::Factory instance;
    return instance;
}

} // namespace

void Connection::setFactory(Factory value)
{
    factory() = std::move(value);
}

std::unique_ptr<Connection> Connection::create(Session* session, int reconnectBudget)
{
    const Factory& make = factory();
    return make ? make(session, reconnectBudget) : nullptr;
}

} // namespace cvd::net
