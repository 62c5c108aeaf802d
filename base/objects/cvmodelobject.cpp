/*
 * Reaches the context through the model on each call, so the model must be non-null and outlive
 * the object.
 */
#include "base/objects/cvmodelobject.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"

namespace cvd::base {

Context* CVModelObject::context() const
{
    return m_model->context();
}

qint32 CVModelObject::organizationId() const
{
    return m_model->context()->organizationId();
}

} // namespace cvd::base
