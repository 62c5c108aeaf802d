/*
 * Holds a shared operation in flight; assigning another one cancels the old, while assigning the
 * same one, as in self-assignment, leaves it running.
 */
#include "core/asyncop.h"

#include <utility>

namespace cvd {

AsyncOp::AsyncOp(QSharedPointer<AbstractAsyncOpImpl> operation)
    : m_operation(std::move(operation))
{}

AsyncOp& AsyncOp::operator=(const AsyncOp& other)
{
    cancelUnlessShared(other.m_operation);
    m_operation = other.m_operation;
    return *this;
}

AsyncOp& AsyncOp::operator=(AsyncOp&& other) noexcept
{
    cancelUnlessShared(other.m_operation);
    m_operation = std::move(other.m_operation);
    return *this;
}

void AsyncOp::cancel()
{
    if (m_operation) {
        // The member is emptied first, so a cancel that leads back here finds nothing to cancel
        // twice; the local keeps the operation alive meanwhile.
        const QSharedPointer<AbstractAsyncOpImpl> operation = std::exchange(m_operation, {});
        operation->cancel();
    }
}

bool AsyncOp::isFinished() const
{
    return !m_operation || m_operation->isFinished();
}

void AsyncOp::cancelUnlessShared(const QSharedPointer<AbstractAsyncOpImpl>& next)
{
    if (m_operation && m_operation != next) {
        m_operation->cancel();
    }
}

} // namespace cvd
