/*
 * Provides a context and updates handlers that do no real work but append a line for most calls to
 * a QStringList of the test. Handlers and contexts write to the same list, so a test can check the
 * order of calls across several of them. The list is borrowed and must outlive them all, as a
 * context writes to it even while it is destroyed.
 */
#pragma once

#include "base/context/context.h"
#include "base/updates/updateshandlerbase.h"
#include "tl/core/cvlobject.h"
#include "tl/core/tlptr.h"

#include <QStringList>

// An updates handler that writes down what it is asked to do.
class RecordingHandler : public cvd::base::UpdatesHandlerBase
{
public:
    explicit RecordingHandler(QString name, QStringList* log)
        : m_name(std::move(name))
        , m_log(log)
    {}

    bool handle(const tl::Ptr<tl::core::CVLObject>& container) override
    {
        // The type id is padded to eight hexadecimal digits: 0x1a2b in the handler "user5" gives
        // "user5 handle 00001a2b".
        m_log->append(
            QStringLiteral("%1 handle %2").arg(m_name).arg(container->typeId(), 8, 16, QLatin1Char('0')));
        return true;
    }
    using cvd::base::UpdatesHandlerBase::setCatchingUp;

    // Logged as "resync", so that is the word to look for, not the method's name.
    void onSessionCreated() override { m_log->append(m_name + QStringLiteral(" resync")); }
    void onStart() override { m_log->append(m_name + QStringLiteral(" start")); }
    void onPause() override { m_log->append(m_name + QStringLiteral(" pause")); }
    void onReset() override { m_log->append(m_name + QStringLiteral(" reset")); }

private:
    QString m_name;
    QStringList* m_log;
};

// A context kind for the manager's tests: its registry and cache are a log.
class FakeContext : public cvd::base::Context
{
public:
    FakeContext(qint32 id, bool temporary, QStringList* log)
        : m_id(id)
        , m_temporary(temporary)
        , m_log(log)
    {
        // Both handlers share the context's log and are told apart by their prefix: id 5 gives
        // "user5" and "transient5".
        setUpdatesHandlers(std::make_unique<RecordingHandler>(QStringLiteral("user%1").arg(id), log),
                           std::make_unique<RecordingHandler>(QStringLiteral("transient%1").arg(id), log));
    }
    // Lets a test see when the manager lets go of a context, and where that falls among the other
    // calls.
    ~FakeContext() override { m_log->append(QStringLiteral("destroyed %1").arg(m_id)); }

    qint32 organizationId() const override { return m_id; }
    bool initialize() override
    {
        m_log->append(QStringLiteral("initialize %1").arg(m_id));
        return true;
    }
    bool isTemporary() const override { return m_temporary; }
    void reload() override
    {
        m_log->append(QStringLiteral("reload %1").arg(m_id));
        // Comes after the log line, so "reload 5" stands before whatever the handlers log when
        // updates start.
        startUpdates();
    }
    void cancelRequests() override { m_log->append(QStringLiteral("cancelRequests %1").arg(m_id)); }
    // The container is not looked at; the test sets the public flag to make the context refuse
    // everything.
    bool acceptsUpdates(const tl::core::CVLObject&) const override { return accepts; }
    bool knowsPeer(const cvd::base::PeerId&) const override { return true; }
    void saveDataCache() override { m_log->append(QStringLiteral("saveDataCache %1").arg(m_id)); }
    void cleanupDataCache() override { m_log->append(QStringLiteral("cleanupDataCache %1").arg(m_id)); }
    void onActivated() override { m_log->append(QStringLiteral("activated %1").arg(m_id)); }

    bool accepts = true;

private:
    qint32 m_id;
    bool m_temporary;
    QStringList* m_log;
};
