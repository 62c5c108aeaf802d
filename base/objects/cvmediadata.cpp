/*
 * Forwards upload queries and commands for this media's id to the context and its uploads manager;
 * only the failure mark is kept here.
 */
#include "base/objects/cvmediadata.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/uploadsmanager.h"

namespace cvd::base {

bool CVMediaData::isUploading() const
{
    return context()->isUploading(m_id);
}

bool CVMediaData::uploadFailed() const
{
    return m_failed && context()->hasFailedUpload(m_id);
}

void CVMediaData::retryUpload()
{
    // The mark is dropped and the messages refreshed before the upload restarts; without a mark
    // the refresh is skipped.
    if (m_failed) {
        m_failed = false;
        model()->updateMessagesOf(this, false);
    }
    context()->uploadsManager()->retryUpload(quint64(m_id));
}

void CVMediaData::cancelUpload()
{
    context()->cancelUpload(m_id);
    model()->markMessagesOfMediaDeleted(this);
}

} // namespace cvd::base
