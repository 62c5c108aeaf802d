#pragma once

#include "net/requestcallback.h"
#include "tl/core/error.h"
#include "tl/core/tlhex.h"
#include "tl/core/tlstream.h"

#include <QStringList>

// A callback that writes down what reaches it: "result <first unit>" or "error <name>".
// Reading the first unit of an empty answer fails as any decoding does.
class RecordingCallback : public cvd::net::RequestCallback
{
public:
    explicit RecordingCallback(QStringList* events, QString name = {})
        : m_events(events)
        , m_name(std::move(name))
    {}

    void onError(const cvd::Error& error) override
    {
        m_events->append(prefix() + "error " + error.toString());
    }

    void onResult(tl::core::TLstream& stream) override
    {
        m_events->append(prefix() + "result " + tl::core::hex32(stream.readOneUnit()));
    }

private:
    QString prefix() const { return m_name.isEmpty() ? QString() : m_name + ": "; }

    QStringList* m_events;
    QString m_name;
};
