#pragma once

#include "base/context/contextmodel.h"
#include "base/generated/abstractuserupdateshandler.h"
#include "streamsrig.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QtTest>

#define ACCOUNT_KIND(name, id)
#define TRANSIENT_KIND(name, id)
#define USER_KIND(name, id)                                                                                  \
    void process(tl::updates::name& update) override                                                         \
    {                                                                                                        \
        update.organizationId = m_organizationId;                                                            \
        update.seq = m_seq;                                                                                  \
    }
// Gives any user update its organization and seq.
class StreamFields final : public cvd::AbstractUserUpdatesHandler
{
public:
    StreamFields(qint32 organizationId, qint32 seq)
        : m_organizationId(organizationId)
        , m_seq(seq)
    {}
    using cvd::AbstractUserUpdatesHandler::process;
#include "updatekinds.def"
private:
    qint32 m_organizationId;
    qint32 m_seq;
};
#undef ACCOUNT_KIND
#undef TRANSIENT_KIND
#undef USER_KIND

// The client signed in to the demo account of the loopback back end, with the real handlers and
// the user stream of one organization in step at seq 4. Updates reach the client as the server
// pushes them: logged under the next seqs and sent in one container.
class UserStreamRig : private StreamsRig
{
public:
    static constexpr int WaitMs = ::WaitMs;
    static constexpr qint32 Organization = ::Organization;
    static constexpr qint32 SelfId = 1;

    ~UserStreamRig()
    {
        tearDownRig();
        cvd::net::cleanupNetwork();
    }

    // Signs in and waits for the user stream; the registry then knows the own user.
    bool start()
    {
        if (!startNetwork() || !setUpRig()) {
            return false;
        }
        // The handlers' own intervals.
        cvd::base::UpdatesIntervals::set(cvd::base::UpdatesIntervals());
        for (qint32 seq = 1; seq <= 4; ++seq) {
            auto empty = tl::Ptr<tl::updates::TL_userUpdateEmpty>::create();
            empty->organizationId = Organization;
            empty->seq = seq;
            m_streams->record(cvd::devserver::UpdateStreams::User, seq, empty);
        }
        if (!signIn() || !inStep(4)) {
            return false;
        }
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        model()->addUser(self, true);
        return true;
    }

    // Logs the updates under the next seqs and pushes them in one container naming the peers;
    // true once the client applied them.
    bool push(const QList<tl::Ptr<tl::updates::TLUserUpdate>>& updates,
              const tl::Ptr<tl::TL_mentionedUserEntities>& peers = {})
    {
        const QList<qint32> seqs = record(updates);
        m_streams->pushTogether(cvd::devserver::UpdateStreams::User, seqs, peers);
        return inStep(seqs.last());
    }

    // Logs the updates without pushing them; the client gets them with its next difference.
    QList<qint32> record(const QList<tl::Ptr<tl::updates::TLUserUpdate>>& updates)
    {
        QList<qint32> seqs;
        for (const tl::Ptr<tl::updates::TLUserUpdate>& update : updates) {
            const qint32 seq = m_streams->seq(cvd::devserver::UpdateStreams::User) + 1;
            StreamFields(Organization, seq).process(*update);
            m_streams->record(cvd::devserver::UpdateStreams::User, seq, update);
            seqs.append(seq);
        }
        return seqs;
    }

    bool inStep(qint32 seq) const
    {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                return context()->user()->localSeq() == seq && !context()->user()->isCatchingUp();
            },
            WaitMs);
    }

    using StreamsRig::context;
    cvd::base::ContextModel* model() const { return context()->model(); }
    cvd::base::CVAppManager* manager() const { return m_manager.get(); }
    cvd::devserver::UpdateStreams* streams() const { return m_streams.get(); }
    cvd::devserver::FixtureTable* fixtures() const { return m_fixtures.get(); }
    cvd::devserver::DevServer* server() const { return m_server.get(); }
    RecordingHost* host() const { return m_host.get(); }
};
