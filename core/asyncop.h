#pragma once

#include "core/abstractasyncopimpl.h"

#include <QSharedPointer>

namespace cvd {

// A shared handle of an operation in flight. Assigning another operation cancels the held one.
class AsyncOp
{
public:
    AsyncOp() = default;
    explicit AsyncOp(QSharedPointer<AbstractAsyncOpImpl> operation);
    AsyncOp(const AsyncOp& other) = default;
    AsyncOp(AsyncOp&& other) noexcept = default;
    ~AsyncOp() = default;

    // Cancels the held operation unless the other handle shares it, then shares the other's.
    AsyncOp& operator=(const AsyncOp& other);
    AsyncOp& operator=(AsyncOp&& other) noexcept;

    // Cancels and releases the held operation.
    void cancel();
    // True for a null handle.
    bool isFinished() const;
    bool isNull() const { return m_operation.isNull(); }

private:
    void cancelUnlessShared(const QSharedPointer<AbstractAsyncOpImpl>& next);

    QSharedPointer<AbstractAsyncOpImpl> m_operation;
};

} // namespace cvd
