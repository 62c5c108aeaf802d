#pragma once

#include "base/context/contextmember.h"
#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecallsubscriber.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QVariantAnimation>

#include <set>

namespace cvd::base {
class ConferenceCallParticipant;
}

namespace cvd {

// The connected participants of one conference call with their media and speaking state. While
// anybody speaks a pulse swings 0 -> 100 -> 0 (650 ms each way) for the speaking indicators; a
// speaker's indicator stops only at the end of a swing back to 0. The model follows the call's
// context, and empties itself when the call goes.
class ModelConferenceParticipants : public QAbstractListModel,
                                    public base::ConferenceCallSubscriber,
                                    public base::ContextMember
{
public:
    enum Role
    {
        ParticipantRole = Qt::UserRole,          // ConferenceCallParticipant* as void*
        CameraVideoRole = Qt::UserRole + 1,      // bool
        ScreenSharingRole = Qt::UserRole + 2,    // bool
        VideoSubscribedRole = Qt::UserRole + 3,  // bool: the current call receives the video
        CreatorRole = Qt::UserRole + 4,          // bool
        AudioMutedRole = Qt::UserRole + 5,       // bool
        RequestedToSpeakRole = Qt::UserRole + 6, // bool
        AllowedToSpeakRole = Qt::UserRole + 7,   // bool
        SpeakingRole = Qt::UserRole + 8,         // bool
        FilterMatchRole = Qt::UserRole + 9,      // bool: the name holds the filter text
        SortRole = Qt::UserRole + 10,            // UsersComparator
        PulseRole = Qt::UserRole + 11,           // int 0 to 100
        SelfRole = Qt::UserRole + 12,            // bool: the participant is the user
    };

    static constexpr int PulseDurationMs = 650;

    explicit ModelConferenceParticipants(QObject* parent = nullptr);

    void setFilterText(const QString& text);
    void setExcludeSelf(bool excludeSelf);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void onSpeakingChanged(const Participant& participant) override;
    void onParticipantChanged(const Participant& participant) override;
    void onParticipantsChanged() override;
    void onConferenceCallChanged() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

    // The speaking pulse; tests move it by its current time.
    QVariantAnimation& pulse() { return m_pulse; }

private:
    void reload();
    void startSpeaking(const base::ConferenceCallParticipant& participant);
    void onPulseStep(bool finished);
    void refreshRow(const base::CallParticipantId& id);
    bool matchesFilter(const base::ConferenceCallParticipant& participant) const;
    qint64 priority(const base::ConferenceCallParticipant& participant) const;
    // What a screen reader says of the participant's row: microphone, camera, shared screen.
    QString describe(const base::ConferenceCallParticipant& participant) const;

    QMap<base::CallParticipantId, int> m_rows;
    QList<Participant> m_participants;
    std::set<base::CallParticipantId> m_speakingIds;
    std::set<base::CallParticipantId> m_shownSpeakingIds;
    QVariantAnimation m_pulse;
    QString m_filterText;
    bool m_excludeSelf = false;
};

} // namespace cvd
