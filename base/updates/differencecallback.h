#pragma once

#include "rpc/rpcabstractcallback.h"
#include "tl/core/error.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstream.h"

#include <QList>

namespace cvd::base {

// The answer to a stream's difference request. One that holds an update of a kind this build
// cannot read is read as far as it goes: the updates before that one reach the handler's
// onUnreadableDifference, since what follows (the rest of the list, the objects, the state) can
// no longer be found in the stream.
template <typename Handler, typename Stream> class DifferenceCallback : public rpc::RpcAbstractCallback
{
public:
    using Update = typename Stream::Update;
    using ErrorMember = void (Handler::*)(const Error&);

    DifferenceCallback(Handler* handler, ErrorMember error)
        : m_handler(handler)
        , m_error(error)
    {}

    void onResult(tl::core::TLstream& stream) override
    {
        const tl::core::TLstream answer = stream.subStream(stream.readCursor(), stream.size());
        tl::Ptr<typename Stream::Difference> difference;
        try {
            difference = Stream::Difference::create(stream);
        } catch (const tl::core::TLBadTypeIdException&) {
            tl::core::TLstream prefix = answer;
            // Anything but a list of updates cut short fails the request as before.
            const QList<tl::Ptr<Update>> known = readKnownUpdates(prefix);
            if (isAlive()) {
                m_handler->onUnreadableDifference(known);
            }
            return;
        }
        if (isAlive() && difference) {
            m_handler->onUpdatesDifference(*difference);
        }
    }

    void onError(const Error& error) override
    {
        if (isAlive()) {
            (m_handler->*m_error)(error);
        }
    }

private:
    static constexpr quint32 VectorId = 0x1cb5c415;

    // The updates at the head of a difference or a slice up to the first that cannot be read;
    // rethrows when the answer is of another shape.
    static QList<tl::Ptr<Update>> readKnownUpdates(tl::core::TLstream& stream)
    {
        const quint32 id = stream.readOneUnit();
        if (id != Stream::DifferenceFull::TypeId && id != Stream::DifferenceSlice::TypeId) {
            throw tl::core::TLBadTypeIdException("DifferenceCallback::onResult", id);
        }
        const quint32 vector = stream.readOneUnit();
        if (vector != VectorId) {
            throw tl::core::TLBadTypeIdException("DifferenceCallback::onResult", vector, VectorId);
        }
        const qint32 count = qint32(stream.readOneUnit());
        QList<tl::Ptr<Update>> known;
        for (qint32 i = 0; i < count && stream.unitsLeft() > 0; ++i) {
            try {
                known.append(Update::create(stream));
            } catch (const tl::core::TLBadTypeIdException&) {
                break;
            }
        }
        return known;
    }

    Handler* m_handler;
    ErrorMember m_error;
};

} // namespace cvd::base
