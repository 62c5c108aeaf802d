#pragma once

#include "core/asyncop.h"

namespace cvd::base {

// The handle a screen keeps for a request whose handlers capture it: a new request cancels the
// previous one, and destroying the handle cancels the request, so a late answer never reaches a
// destroyed screen.
class ScopedRequest
{
public:
    ScopedRequest() = default;
    ~ScopedRequest() { m_operation.cancel(); }

    ScopedRequest(const ScopedRequest&) = delete;
    ScopedRequest& operator=(const ScopedRequest&) = delete;

    ScopedRequest& operator=(AsyncOp operation)
    {
        m_operation = std::move(operation);
        return *this;
    }

    void cancel() { m_operation.cancel(); }
    bool isFinished() const { return m_operation.isFinished(); }

private:
    AsyncOp m_operation;
};

} // namespace cvd::base
