#pragma once

#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

namespace cvd::base {

class Context;
class CVWebpageMedia;

// Hears of the link previews a manager loads; adds and removes itself.
class WebpagesSubscriber
{
public:
    virtual ~WebpagesSubscriber() = default;

    virtual void onWebpageLoaded(const QString& url, CVWebpageMedia* page) = 0;
    virtual void onWebpageLoadFailed(const QString& url) = 0;
    virtual void onWebpageUpdated(CVWebpageMedia* page) = 0;
};

// The link-preview requests of one context: one per URL and one per preview id in flight. A
// preview the server still prepares is asked for again once, 6 to 7 seconds after it was seen.
class WebpagesManager : public QObject, public rpc::RpcSenderInContext
{
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 1000;
    static constexpr qint64 PollDelayMs = 6001;

    using ElapsedMs = std::function<qint64()>;

    // The monotonic clock of the process unless another is given.
    explicit WebpagesManager(Context* context, ElapsedMs now = {});
    ~WebpagesManager() override;

    IOrganizationContext* context() const override;

    void loadByUrl(const QString& url);
    // The answer of the URL's pending request never arrives, unless a send waits for it.
    void cancelUrl(const QString& url);
    bool isLoadingUrl(const QString& url) const { return m_pendingByUrl.contains(url); }
    // Hands the URL's preview to done once it is known, null when the link has none; asks for it
    // unless a request is pending. A clear drops what waits.
    void whenLoaded(const QString& url, std::function<void(CVWebpageMedia*)> done);
    void load(qint64 id);
    // Cancels the id's request and lets the registry delete the preview unless a message shows it.
    void release(qint64 id);
    // A request for the id is pending or the id waits to be asked for again.
    bool isLoading(qint64 id) const;
    // The preview changed: its messages are refreshed and the subscribers told.
    void onWebpageUpdated(CVWebpageMedia* page);
    void clear();
    // Asks again for the previews that have waited long enough.
    void onPollTimer();

    void addSubscriber(WebpagesSubscriber* subscriber) { m_subscribers.insert(subscriber); }
    void removeSubscriber(WebpagesSubscriber* subscriber) { m_subscribers.remove(subscriber); }

private:
    template <typename F> void forEachSubscriber(F f);
    void onUrlFailed(const QString& url);
    void answerWaiting(const QString& url, CVWebpageMedia* page);
    void onIdFailed(qint64 id);

    Context* m_context;
    ElapsedMs m_now;
    QSet<WebpagesSubscriber*> m_subscribers;
    QMap<QString, AsyncOp> m_pendingByUrl;
    QMap<QString, QList<std::function<void(CVWebpageMedia*)>>> m_waiting;
    QMap<qint64, AsyncOp> m_pendingById;
    QMap<qint64, qint64> m_polling;
    QTimer m_pollTimer;
};

} // namespace cvd::base
