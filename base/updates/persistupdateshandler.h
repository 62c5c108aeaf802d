#pragma once

#include "base/manager/retrybackoff.h"
#include "base/updates/updateshandlerbase.h"
#include "core/asyncop.h"
#include "core/loglevel.h"
#include "tl/core/tlptr.h"

#include <QString>
#include <QTimer>

namespace cvd {
class Error;
}

namespace cvd::base {

// The machinery of a stream the server can replay: the state request, the difference request
// from the local sequence number, the missed and catching-up flags, the 10000 ms state retry and
// the re-synchronisation after 600000 ms of silence. The account and user handlers derive from it.
class PersistUpdatesHandler : public UpdatesHandlerBase
{
public:
    ~PersistUpdatesHandler() override;

    void onSessionCreated() override;
    bool handle(const tl::Ptr<tl::core::CVLObject>& container) override;
    void onUnreadableUpdates() override;
    void onStart() override;
    void onPause() override;
    void onReset() override;

    virtual bool hasState() const = 0;
    virtual void resetState() = 0;
    virtual AsyncOp sendStateRequest() = 0;
    virtual AsyncOp sendDifferenceRequest() = 0;
    virtual bool handleUpdates(const tl::Ptr<tl::core::CVLObject>& container) = 0;
    // Cancels every outstanding request of the handler, drops the parked updates, stops the gap wait.
    virtual void clearPending() = 0;

    // Asks for the difference from the local sequence number; nothing once the stream stopped at
    // a newer server.
    void requestDifference();
    bool hasMissedUpdates() const { return m_updatesMissed; }
    void startStateRetryTimer();

    bool isStateRetryPending() const { return m_stateRetryTimer.isActive(); }
    bool isDifferenceRetryPending() const { return m_differenceRetryTimer.isActive(); }
    bool isResyncPending() const { return m_resyncTimer.isActive(); }
    bool isStoppedAtNewerServer() const { return m_newerServer; }

protected:
    PersistUpdatesHandler();

    // One line of the handler's own category, with its prefix.
    virtual void writeLog(LogLevel level, quint8 verbosity, const QString& text) const = 0;

    // The trace line of a state answer.
    void logState(qint32 seq, qint32 localSeq, qint64 unreadTotal) const;
    // The last step of every difference answer but an applied slice.
    void finishDifference();
    // The common handling of the two request errors; the difference error answers true when the
    // stream's recovery must run (the error is the stream's missed-updates code).
    void stateFailed(const char* request, const Error& error);
    bool differenceFailed(const char* request, const Error& error, qint32 missedCode);
    // The server holds an update this build cannot read where the stream goes on: the catching up
    // ends, neither the difference is asked nor pushed updates taken until a reset, and the user is
    // offered the update check (once for the program's manager).
    void stopAtNewerServer();

private:
    void sendState();
    // No state yet, or a state or difference on its way: pushed updates wait for the difference.
    bool isFetching() const;

    AsyncOp m_stateRequest;
    AsyncOp m_differenceRequest;
    bool m_updatesMissed = false;
    bool m_newerServer = false;
    // A refusal reaches the error member while the request is being sent.
    bool m_sending = false;
    bool m_refused = false;
    QTimer m_stateRetryTimer;
    QTimer m_resyncTimer;
    QTimer m_differenceRetryTimer;
    RetryBackoff m_differenceBackoff;
};

} // namespace cvd::base
