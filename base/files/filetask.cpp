/*
 * Keeps the context by QPointer, which Qt clears when the object is destroyed.
 */
#include "base/files/filetask.h"

#include "base/context/context.h"

namespace cvd {

FileTask::FileTask(base::Context* context)
    : m_context(context)
{}

FileTask::~FileTask() = default;

base::Context* FileTask::context() const
{
    return m_context.data();
}

} // namespace cvd
