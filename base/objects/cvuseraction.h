#pragma once

#include "tl/core/tlptr.h"

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>

namespace tl {
class TLSendMessageAction;
}

namespace cvd::base {

// One user's short-lived activity in a chat (typing, uploading ...).
class CVUserAction
{
public:
    enum Type
    {
        Cancel = 0,
        Typing,
        UploadPhoto,
        UploadDocument,
        UploadAudio,
        UploadVideo,
        RecordAudio,
        RecordVideo,
        GeoLocation,
    };

    CVUserAction(int type, int time)
        : m_type(type)
        , m_time(time)
    {}
    CVUserAction(const tl::Ptr<tl::TLSendMessageAction>& action, int time);

    int type() const { return m_type; }
    int time() const { return m_time; }

    tl::Ptr<tl::TLSendMessageAction> toTLaction() const;

private:
    qint32 m_type = Cancel;
    qint32 m_time = 0;
};

// The translated text of an action type; empty for a cancel and for unknown types.
QString userActionText(int type);

} // namespace cvd::base
