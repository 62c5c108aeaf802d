/*
 * Fetches link previews by URL or by id and passes the results to the model, the subscribers and
 * the callbacks given to whenLoaded(). A key in a pending map marks a request in flight and keeps
 * a second one from being sent; it is removed before the outcome is passed on. A URL answer that
 * is still Pending enters m_polling, and the poll timer later asks for it once more by id.
 */
#include "base/context/webpagesmanager.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/logcategories.h"
#include "base/objects/cvwebpagemedia.h"
#include "core/applog.h"
#include "core/clock.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/opengraph.h"

namespace cvd::base {

namespace {

constexpr rpc::RpcSendOptions Options{5000, 3};

// Stores the handle unless the request ended while it was sent; false when it could not be sent
// at all (no service), which no callback reports.
template <typename K> bool keepPending(QMap<K, AsyncOp>& pending, const K& key, AsyncOp op)
{
    auto it = pending.find(key);
    // The key is gone when a callback already ran inside send(). That callback has dealt with the
    // outcome, so there is no handle to keep and no failure to report.
    if (it == pending.end()) {
        return true;
    }
    if (op.isNull()) {
        pending.erase(it);
        return false;
    }
    *it = std::move(op);
    return true;
}

} // namespace

WebpagesManager::WebpagesManager(Context* context, ElapsedMs now)
    : m_context(context)
    , m_now(now ? std::move(now) : [] { return Clock::instance().elapsedMs(); })
{
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(PollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &WebpagesManager::onPollTimer);
}

WebpagesManager::~WebpagesManager() = default;

IOrganizationContext* WebpagesManager::context() const
{
    return m_context;
}

template <typename F> void WebpagesManager::forEachSubscriber(F f)
{
    // A subscriber that removes another during the walk does not reach the removed one.
    const QList<WebpagesSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    // A subscriber added during the walk is not in the copy and hears only of the next event.
    for (WebpagesSubscriber* subscriber : snapshot) {
        if (m_subscribers.contains(subscriber)) {
            f(subscriber);
        }
    }
}

void WebpagesManager::loadByUrl(const QString& url)
{
    if (m_pendingByUrl.contains(url)) {
        return;
    }
    // Kept before the send: a refused request reaches its error handler before send returns.
    m_pendingByUrl.insert(url, AsyncOp());
    AsyncOp op =
        send(tl::Ptr<tl::opengraph::TLPGetWebPageByUrl>::create(url),
             rpc::RpcCallbackEx<tl::opengraph::TLWebPage>::create(
                 [this, url](const tl::opengraph::TLWebPage& answer) {
                     // Removed first, so that a subscriber or waiting callback may ask for the
                     // same URL again from within its call.
                     m_pendingByUrl.remove(url);
                     ContextModel* model = m_context->model();
                     CVWebpageMedia* page = model->addWebpage(answer, true);
                     model->updateMessagesOf(page, true);
                     forEachSubscriber(
                         [&](WebpagesSubscriber* subscriber) { subscriber->onWebpageLoaded(url, page); });
                     if (page->state() == CVWebpageMedia::Pending) {
                         m_polling.insert(page->id(), m_now());
                         // A timer already running for another preview is left alone; restarting
                         // it would put off that preview's turn.
                         if (!m_pollTimer.isActive()) {
                             m_pollTimer.start();
                         }
                     }
                     // A Pending preview is handed out too, so the waiting callbacks need not wait
                     // for the later request by id. Any state but these two gives them null.
                     const bool shown =
                         page->state() == CVWebpageMedia::Pending || page->state() == CVWebpageMedia::Loaded;
                     answerWaiting(url, shown ? page : nullptr);
                 },
                 [this, url](const Error& error) {
                     log(logcat::Webpages, LogLevel::Error, 0, "TLPGetWebPageByUrl", error.toString());
                     m_pendingByUrl.remove(url);
                     onUrlFailed(url);
                 }),
             Options, 0);
    // Neither callback runs for a request that was not sent, so the failure is passed on here;
    // otherwise the waiting callbacks would stay unanswered.
    if (!keepPending(m_pendingByUrl, url, std::move(op))) {
        log(logcat::Webpages, LogLevel::Error, 0, "TLPGetWebPageByUrl not sent");
        onUrlFailed(url);
    }
}

void WebpagesManager::onUrlFailed(const QString& url)
{
    forEachSubscriber([&](WebpagesSubscriber* subscriber) { subscriber->onWebpageLoadFailed(url); });
    answerWaiting(url, nullptr);
}

void WebpagesManager::whenLoaded(const QString& url, std::function<void(CVWebpageMedia*)> done)
{
    // Queued before the request, because a refused one answers the waiting callbacks before
    // loadByUrl() returns. So done may run before this method ends.
    m_waiting[url].append(std::move(done));
    loadByUrl(url);
}

void WebpagesManager::answerWaiting(const QString& url, CVWebpageMedia* page)
{
    // The list leaves the map before the callbacks run: one that calls whenLoaded() for the same
    // URL starts a new list and does not change the one being walked.
    const QList<std::function<void(CVWebpageMedia*)>> waiting = m_waiting.take(url);
    for (const auto& done : waiting) {
        done(page);
    }
}

void WebpagesManager::onIdFailed(qint64 id)
{
    ContextModel* model = m_context->model();
    // The preview may have left the registry during the request, and then nothing needs marking.
    // Subscribers are not told of a failed id; their failure call takes a URL.
    if (CVWebpageMedia* page = model->webpage(id)) {
        page->setUnavailable();
        model->updateMessagesOf(page, true);
    }
}

void WebpagesManager::cancelUrl(const QString& url)
{
    // The waiting callbacks depend on the same request, so it goes on for them.
    if (m_waiting.contains(url)) {
        return;
    }
    if (auto it = m_pendingByUrl.find(url); it != m_pendingByUrl.end()) {
        it->cancel();
        m_pendingByUrl.erase(it);
    }
}

void WebpagesManager::load(qint64 id)
{
    if (m_pendingById.contains(id)) {
        return;
    }
    m_pendingById.insert(id, AsyncOp());
    AsyncOp op =
        send(tl::Ptr<tl::opengraph::TLPGetWebPageById>::create(id),
             rpc::RpcCallbackEx<tl::opengraph::TLWebPage>::create(
                 [this, id](const tl::opengraph::TLWebPage& answer) {
                     m_pendingById.remove(id);
                     ContextModel* model = m_context->model();
                     CVWebpageMedia* page = model->addWebpage(answer, true);
                     model->updateMessagesOf(page, true);
                     // Unlike in loadByUrl(), a preview that is still Pending is not put into
                     // m_polling here, which keeps the repeat to a single one.
                     onWebpageUpdated(page);
                 },
                 [this, id](const Error& error) {
                     log(logcat::Webpages, LogLevel::Error, 0, "TLPGetWebPageById", error.toString());
                     m_pendingById.remove(id);
                     onIdFailed(id);
                 }),
             Options, 0);
    if (!keepPending(m_pendingById, id, std::move(op))) {
        log(logcat::Webpages, LogLevel::Error, 0, "TLPGetWebPageById not sent");
        onIdFailed(id);
    }
}

void WebpagesManager::release(qint64 id)
{
    if (auto it = m_pendingById.find(id); it != m_pendingById.end()) {
        it->cancel();
        m_pendingById.erase(it);
    }
    m_context->model()->releaseWebpage(id);
}

bool WebpagesManager::isLoading(qint64 id) const
{
    return m_pendingById.contains(id) || m_polling.contains(id);
}

void WebpagesManager::onWebpageUpdated(CVWebpageMedia* page)
{
    // A preview that left the Pending state before its delay ran out needs no further request, and
    // the timer stops with the last one waiting.
    if (m_polling.contains(page->id()) && page->state() != CVWebpageMedia::Pending) {
        m_polling.remove(page->id());
        if (m_polling.isEmpty()) {
            m_pollTimer.stop();
        }
    }
    m_context->model()->updateMessagesOf(page, true);
    forEachSubscriber([page](WebpagesSubscriber* subscriber) { subscriber->onWebpageUpdated(page); });
}

void WebpagesManager::onPollTimer()
{
    const qint64 now = m_now();
    for (auto it = m_polling.begin(); it != m_polling.end();) {
        // With PollDelayMs 6001, a preview seen at 0 still waits at a tick at 6000 and is asked
        // for at the next one, at 7000.
        if (now - it.value() < PollDelayMs) {
            ++it;
            continue;
        }
        const qint64 id = it.key();
        // Taken out before load(), so that an answer arriving inside the call finds no entry to
        // remove from the map under this walk.
        it = m_polling.erase(it);
        load(id);
    }
    // The timer is single-shot, so it is armed again as long as a preview waits.
    if (!m_polling.isEmpty()) {
        m_pollTimer.start();
    }
}

void WebpagesManager::clear()
{
    // Requests are cancelled before the maps are emptied, so that no answer puts an entry back
    // afterwards.
    cancelAll();
    m_pollTimer.stop();
    m_pendingByUrl.clear();
    m_pendingById.clear();
    m_polling.clear();
    m_waiting.clear();
}

} // namespace cvd::base
