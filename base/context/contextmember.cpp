#include "base/context/contextmember.h"

#include "base/context/context.h"

namespace cvd::base {

ContextMember::ContextMember(Context* context)
    : m_context(context)
{
    if (m_context != nullptr) {
        m_context->registerMember(this);
    }
}

ContextMember::~ContextMember()
{
    if (m_context != nullptr) {
        m_context->unregisterMember(this);
    }
}

ContextModel* ContextMember::model() const
{
    return m_context->model();
}

void ContextMember::setContext(Context* context)
{
    if (context == m_context) {
        return;
    }
    Context* previous = m_context;
    m_context = context;
    if (previous != nullptr) {
        previous->unregisterMember(this);
    }
    if (m_context != nullptr) {
        m_context->registerMember(this);
    }
    onContextChanged(previous);
}

void ContextMember::onContextDestroyed()
{
    m_context = nullptr;
}

} // namespace cvd::base
