/*
 * Keeps a replayable update stream in step with the server: a state is fetched first, then a
 * difference, and pushed containers are taken only while neither is on its way. Updates turned
 * away meanwhile raise m_updatesMissed, which makes finishDifference() ask for one more
 * difference. The derived handler builds the requests and reports their errors through
 * stateFailed() and differenceFailed(); m_sending tells an error raised inside the send from a
 * later one. stopAtNewerServer() halts the cycle until onReset().
 */
#include "base/updates/persistupdateshandler.h"

#include "base/manager/cvappmanager.h"
#include "base/updates/logcategories.h"
#include "base/updates/updatesintervals.h"
#include "core/applog.h"
#include "tl/core/error.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

// Each timer is the context object of its own connection, so the connection goes with the timer
// member. The difference retry timer gets no interval here because every start passes a delay from
// the backoff.
PersistUpdatesHandler::PersistUpdatesHandler()
{
    const UpdatesIntervals& intervals = UpdatesIntervals::current();
    m_stateRetryTimer.setSingleShot(true);
    m_stateRetryTimer.setInterval(intervals.stateRetryMs);
    QObject::connect(&m_stateRetryTimer, &QTimer::timeout, &m_stateRetryTimer, [this] { start(); });
    m_resyncTimer.setSingleShot(true);
    m_resyncTimer.setInterval(intervals.resyncMs);
    QObject::connect(&m_resyncTimer, &QTimer::timeout, &m_resyncTimer, [this] { requestDifference(); });
    m_differenceRetryTimer.setSingleShot(true);
    QObject::connect(&m_differenceRetryTimer, &QTimer::timeout, &m_differenceRetryTimer,
                     [this] { requestDifference(); });
}

PersistUpdatesHandler::~PersistUpdatesHandler() = default;

void PersistUpdatesHandler::onSessionCreated()
{
    if (!hasState()) {
        return;
    }
    // Old requests are cancelled first, as requestDifference() turns back while a difference
    // request is unfinished.
    clearPending();
    m_stateRequest.cancel();
    m_differenceRequest.cancel();
    if (!isPaused()) {
        requestDifference();
    }
}

bool PersistUpdatesHandler::handle(const tl::Ptr<tl::core::CVLObject>& container)
{
    if (isPaused()) {
        log(logcat::UpdatesPersist, LogLevel::Warn, 0, "update skipped because of pause");
        return false;
    }
    if (isFetching()) {
        // The container itself is not kept: the flag is enough, since the follow-up difference
        // brings its updates.
        m_updatesMissed = true;
        return false;
    }
    // Past what the stream cannot read nothing would ever be applied: nothing is parked for it.
    if (m_newerServer) {
        return false;
    }
    if (!handleUpdates(container)) {
        return false;
    }
    // Restarted by each accepted container, so the timer fires only after a full interval without
    // one.
    m_resyncTimer.start();
    return true;
}

// There is no container to park here, so the difference is the way to learn what was sent.
void PersistUpdatesHandler::onUnreadableUpdates()
{
    if (isPaused()) {
        return;
    }
    if (isFetching()) {
        m_updatesMissed = true;
        return;
    }
    requestDifference();
}

bool PersistUpdatesHandler::isFetching() const
{
    // A scheduled difference retry counts as fetching too, so updates pushed during the wait are
    // marked as missed.
    return !hasState() || !m_stateRequest.isFinished() || !m_differenceRequest.isFinished() ||
           m_differenceRetryTimer.isActive();
}

void PersistUpdatesHandler::onStart()
{
    if (hasState()) {
        requestDifference();
    } else if (m_stateRequest.isFinished()) {
        sendState();
    }
}

void PersistUpdatesHandler::onPause()
{
    clearPending();
    m_stateRequest.cancel();
    m_differenceRequest.cancel();
    m_stateRetryTimer.stop();
    m_resyncTimer.stop();
    m_differenceRetryTimer.stop();
}

// The one place that lowers m_newerServer, which lets a stopped stream ask for differences again.
void PersistUpdatesHandler::onReset()
{
    onPause();
    resetState();
    m_updatesMissed = false;
    m_newerServer = false;
}

void PersistUpdatesHandler::sendState()
{
    m_sending = true;
    m_refused = false;
    m_stateRequest = sendStateRequest();
    m_sending = false;
    // A request that is already finished after the send is treated like a refusal, and the retry
    // is scheduled once, here.
    if (m_refused || m_stateRequest.isFinished()) {
        startStateRetryTimer();
    }
}

void PersistUpdatesHandler::requestDifference()
{
    if (m_newerServer) {
        return;
    }
    if (!m_differenceRequest.isFinished()) {
        log(logcat::UpdatesPersist, LogLevel::Warn, 0, "difference already requested");
        return;
    }
    // This must precede the send, because clearPending() cancels every outstanding request of the
    // handler.
    clearPending();
    m_differenceRetryTimer.stop();
    m_resyncTimer.start();
    // Cleared before the send, so that only updates turned away from now on cause another
    // difference.
    m_updatesMissed = false;
    // Raised before sending: a refusal that ends the catch-up arrives during the send.
    setCatchingUp(true);
    m_sending = true;
    m_refused = false;
    m_differenceRequest = sendDifferenceRequest();
    m_sending = false;
    if (m_refused || m_differenceRequest.isFinished()) {
        m_differenceRequest.cancel();
        setCatchingUp(false);
        startStateRetryTimer();
    }
}

void PersistUpdatesHandler::startStateRetryTimer()
{
    m_stateRetryTimer.start();
}

void PersistUpdatesHandler::logState(qint32 seq, qint32 localSeq, qint64 unreadTotal) const
{
    writeLog(LogLevel::Info, 1,
             QStringLiteral("updates state -> seq(%1), local seq(%2), unreadCount(%3)")
                 .arg(seq)
                 .arg(localSeq)
                 .arg(unreadTotal));
}

void PersistUpdatesHandler::finishDifference()
{
    m_differenceBackoff.reset();
    if (m_updatesMissed) {
        requestDifference();
    } else {
        setCatchingUp(false);
    }
}

void PersistUpdatesHandler::stateFailed(const char* request, const Error& error)
{
    writeLog(LogLevel::Error, 0, QLatin1String(request) + QLatin1Char(' ') + error.toString());
    if (m_sending) {
        m_refused = true;
        return;
    }
    startStateRetryTimer();
}

// During the send the answer is false whatever the code, and requestDifference() does the cleanup.
// A retryable error leaves catching-up raised and waits for the backoff delay. Any other error
// ends the catch-up, and only missedCode gives true.
bool PersistUpdatesHandler::differenceFailed(const char* request, const Error& error, qint32 missedCode)
{
    writeLog(LogLevel::Error, 0, QLatin1String(request) + QLatin1Char(' ') + error.toString());
    if (m_sending) {
        m_refused = true;
        return false;
    }
    if (error.isRetryable()) {
        m_differenceRetryTimer.start(m_differenceBackoff.nextDelayMs(error));
        return false;
    }
    m_differenceBackoff.reset();
    setCatchingUp(false);
    return error.code() == missedCode;
}

// The flag blocks requestDifference() and handle(), so a timer left running would fire for
// nothing.
void PersistUpdatesHandler::stopAtNewerServer()
{
    writeLog(LogLevel::Error, 0,
             QStringLiteral("the server sends a kind this build cannot read: the stream stops"));
    m_newerServer = true;
    m_differenceBackoff.reset();
    m_differenceRetryTimer.stop();
    m_resyncTimer.stop();
    setCatchingUp(false);
    if (CVAppManager* manager = CVAppManager::instance()) {
        manager->offerUpdateForNewerServer();
    }
}

} // namespace cvd::base
