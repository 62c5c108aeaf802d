#include "platform/linux/dbusnotificationpresenter.h"

#include "platform/linux/dbusnotificationservice.h"

#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

namespace cvd::platform {

namespace {

const QString DefaultAction = QStringLiteral("default");
const QString AcceptAction = QStringLiteral("accept");
const QString RejectAction = QStringLiteral("reject");

// Reasons of NotificationClosed.
constexpr uint ClosedExpired = 1;
constexpr uint ClosedByCall = 3;

QDBusMessage serviceCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QLatin1String(DBusNotificationService::Service),
                                          QLatin1String(DBusNotificationService::Path),
                                          QLatin1String(DBusNotificationService::Interface), method);
}

void closeNotification(QDBusConnection& bus, uint id)
{
    QDBusMessage call = serviceCall(QStringLiteral("CloseNotification"));
    call << id;
    bus.send(call);
}

} // namespace

DBusNotificationPresenter::DBusNotificationPresenter(const QDBusConnection& bus, bool bodyMarkup,
                                                     QObject* parent)
    : NotificationPresenter(parent)
    , m_bus(bus)
    , m_bodyMarkup(bodyMarkup)
    , m_expiry(this)
{
    m_expiry.setObjectName(QStringLiteral("expiryTimer"));
    m_expiry.setSingleShot(true);
    m_expiry.setInterval(ExpiryMs);
    // The desktop's own expiry may come later or never; the entry's time is up all the same.
    connect(&m_expiry, &QTimer::timeout, this, [this] {
        if (!m_ended) {
            end(NotificationAction::Expired);
        }
    });
    const QString service = QLatin1String(DBusNotificationService::Service);
    const QString path = QLatin1String(DBusNotificationService::Path);
    const QString interface = QLatin1String(DBusNotificationService::Interface);
    // QtDBus connects signals of the bus by their signatures only.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

DBusNotificationPresenter::~DBusNotificationPresenter()
{
    if (m_pending) {
        closeWhenKnown();
    } else if (m_id != 0 && !m_ended) {
        closeNotification(m_bus, m_id);
    }
}

void DBusNotificationPresenter::closeWhenKnown()
{
    // The id is not known yet: the notification is closed as soon as it is.
    QDBusPendingCallWatcher* pending = std::exchange(m_pending, nullptr);
    pending->disconnect(this);
    pending->setParent(nullptr);
    QDBusConnection bus = m_bus;
    connect(pending, &QDBusPendingCallWatcher::finished, pending, [bus](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isValid()) {
            QDBusConnection closing = bus;
            closeNotification(closing, reply.value());
        }
        finished->deleteLater();
    });
}

void DBusNotificationPresenter::show(const NotificationEntry& entry)
{
    const QString text = m_bodyMarkup ? entry.text.toHtmlEscaped() : entry.text;
    QString body = text;
    if (!entry.subtitle.isEmpty()) {
        body = (m_bodyMarkup ? entry.subtitle.toHtmlEscaped() : entry.subtitle) + QLatin1Char('\n') + text;
    }
    QStringList actions{DefaultAction, tr("Open")};
    if (!entry.acceptText.isEmpty()) {
        actions << AcceptAction << entry.acceptText;
    }
    if (!entry.rejectText.isEmpty()) {
        actions << RejectAction << entry.rejectText;
    }
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("corvani")}};
    QDBusMessage call = serviceCall(QStringLiteral("Notify"));
    call << QStringLiteral("Corvani") << m_id << QString()
         << (entry.title.isEmpty() ? QStringLiteral("Corvani") : entry.title) << body << actions << hints
         << qint32(entry.sticky ? 0 : ExpiryMs);
    m_ended = false;
    if (entry.sticky) {
        m_expiry.stop();
    } else {
        m_expiry.start();
    }
    // A notification whose id has not come back cannot be replaced: it goes once the id comes.
    if (m_pending) {
        closeWhenKnown();
    }
    m_pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(m_pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<uint> reply = *finished;
        m_id = reply.isValid() ? reply.value() : 0;
        if (finished == m_pending) {
            m_pending = nullptr;
        }
        finished->deleteLater();
    });
}

void DBusNotificationPresenter::end(NotificationAction action)
{
    m_ended = true;
    m_expiry.stop();
    m_id = 0;
    emit actionTriggered(action);
}

void DBusNotificationPresenter::onActionInvoked(uint id, const QString& actionKey)
{
    if (m_ended || id == 0 || id != m_id) {
        return;
    }
    if (actionKey == AcceptAction) {
        end(NotificationAction::Accepted);
    } else if (actionKey == RejectAction) {
        end(NotificationAction::Rejected);
    } else {
        end(NotificationAction::Clicked);
    }
}

void DBusNotificationPresenter::onNotificationClosed(uint id, uint reason)
{
    if (m_ended || id == 0 || id != m_id || reason == ClosedByCall) {
        return;
    }
    end(reason == ClosedExpired ? NotificationAction::Expired : NotificationAction::Closed);
}

} // namespace cvd::platform
