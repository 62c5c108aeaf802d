/*
 * Lists the participants that were connected to the conference call at the last reload and drives
 * a pulse value for those who speak. A change of the call, of its participants or of a filter
 * rebuilds the rows; smaller changes find their row by participant id and refresh it alone. The
 * rows keep the order of the call, while SortRole offers a key by which they can be ranked. One
 * animation serves all speakers: it starts with the first of them and runs on in halves, up and
 * down, until nobody is left to show.
 */
#include "models/modelconferenceparticipants.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/objects/calleruser.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvpeerdata.h"
#include "models/userscomparator.h"

#include <limits>

namespace cvd {

namespace {

// Ranks count down from the largest value, which keeps them far above the 0 of an ordinary
// participant.
constexpr qint64 Max = std::numeric_limits<qint64>::max();

QString nameOf(base::ConferenceCallParticipant& participant)
{
    const base::CallerUser* user = participant.callerUser();
    return user != nullptr ? user->displayName() : QString();
}

} // namespace

ModelConferenceParticipants::ModelConferenceParticipants(QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(nullptr)
{
    // onPulseStep() compares the value with exactly 0 and 100 to find the turning points, so these
    // ends must change together with it.
    m_pulse.setStartValue(0);
    m_pulse.setEndValue(100);
    m_pulse.setDuration(PulseDurationMs);
    connect(&m_pulse, &QVariantAnimation::valueChanged, this, [this] { onPulseStep(false); });
    connect(&m_pulse, &QVariantAnimation::finished, this, [this] { onPulseStep(true); });
}

void ModelConferenceParticipants::setFilterText(const QString& text)
{
    m_filterText = text;
    reload();
}

void ModelConferenceParticipants::setExcludeSelf(bool excludeSelf)
{
    m_excludeSelf = excludeSelf;
    if (conferenceCall() != nullptr && !m_participants.isEmpty()) {
        reload();
    }
}

int ModelConferenceParticipants::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_participants.size());
}

// An empty filter text matches nobody. The text never hides a row; it only marks matches and lifts
// their rank.
bool ModelConferenceParticipants::matchesFilter(const base::ConferenceCallParticipant& participant) const
{
    return !m_filterText.isEmpty() && nameOf(const_cast<base::ConferenceCallParticipant&>(participant))
                                          .contains(m_filterText, Qt::CaseInsensitive);
}

// The first rule that holds decides, so the order of the tests matters. A filter match outranks
// even the creator, Max against Max - 1. In a broadcast everyone else gets 0. In a moderated call
// speaking gives Max - 2, leave to speak Max - 3 and a request Max - 4; otherwise speaking gives
// Max - 3 and visible video Max - 5. A speaking creator is still Max - 1, because that test comes
// first.
qint64 ModelConferenceParticipants::priority(const base::ConferenceCallParticipant& participant) const
{
    const base::ConferenceCall* call = conferenceCall();
    if (call == nullptr) {
        return 0;
    }
    if (matchesFilter(participant)) {
        return Max;
    }
    if (call->isBroadcast()) {
        return participant.isCreator() ? Max - 1 : 0;
    }
    if (participant.isCreator()) {
        return Max - 1;
    }
    if (call->isModerated()) {
        if (participant.isSpeaking()) {
            return Max - 2;
        }
        if (participant.isAllowedToSpeak()) {
            return Max - 3;
        }
        return participant.isRequestedToSpeak() ? Max - 4 : 0;
    }
    if (participant.isSpeaking()) {
        return Max - 3;
    }
    return participant.hasVisibleVideo() ? Max - 5 : 0;
}

QVariant ModelConferenceParticipants::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_participants.size()) {
        return {};
    }
    base::ConferenceCallParticipant& participant = *m_participants[index.row()];
    const base::ConferenceCall* call = conferenceCall();
    switch (role) {
    case ParticipantRole:
        return QVariant::fromValue(static_cast<void*>(&participant));
    case CameraVideoRole:
        return participant.isVideoPublished() && !participant.isCameraMuted();
    case ScreenSharingRole:
        return participant.isVideoPublished() && !participant.isScreenMuted();
    case VideoSubscribedRole: {
        const calls::CallsManager* calls = calls::CallsManager::instance();
        // Subscriptions are kept by the calls manager, which may be absent; then, and in a
        // broadcast, the answer is false.
        return call != nullptr && !call->isBroadcast() && calls != nullptr &&
               calls->currentCall().subscriptionOf(participant.id()) != 0;
    }
    case CreatorRole:
        return call != nullptr && participant.id() == call->creatorId();
    case AudioMutedRole:
        return participant.isAudioMuted();
    case RequestedToSpeakRole:
        return participant.isRequestedToSpeak();
    case AllowedToSpeakRole:
        return participant.isAllowedToSpeak();
    case SpeakingRole:
        return participant.isSpeaking();
    case FilterMatchRole:
        return matchesFilter(participant);
    case SortRole:
        // The key is built at each read, so a change of rank reaches a sorting view only through a
        // dataChanged of the row.
        return QVariant::fromValue(
            UsersComparator{participant.id().id, priority(participant), nameOf(participant), false});
    case PulseRole:
        // Every row reports the same shared value, also those of silent participants.
        return m_pulse.currentValue().toInt();
    case SelfRole:
        return participant.isSelf();
    case Qt::AccessibleTextRole:
        return nameOf(participant);
    case Qt::AccessibleDescriptionRole:
        return describe(participant);
    default:
        return {};
    }
}

QString ModelConferenceParticipants::describe(const base::ConferenceCallParticipant& participant) const
{
    // The microphone is always named and the rest only when it applies, as in "Microphone on,
    // speaking, camera on".
    QStringList parts{participant.isAudioMuted() ? tr("Microphone off") : tr("Microphone on")};
    if (participant.isSpeaking()) {
        parts.append(tr("speaking"));
    }
    if (participant.isVideoPublished() && !participant.isCameraMuted()) {
        parts.append(tr("camera on"));
    }
    if (participant.isVideoPublished() && !participant.isScreenMuted()) {
        parts.append(tr("screen shared"));
    }
    if (participant.isRequestedToSpeak()) {
        parts.append(tr("asks to speak"));
    }
    return parts.join(QStringLiteral(", "));
}

void ModelConferenceParticipants::reload()
{
    beginResetModel();
    m_rows.clear();
    m_participants.clear();
    // With both sets empty, the first speaker found below restarts the pulse from 0. If there is
    // none, a running pulse ends with its current half, since onPulseStep() does not restart it
    // for an empty set.
    m_speakingIds.clear();
    m_shownSpeakingIds.clear();
    if (const base::ConferenceCall* call = conferenceCall()) {
        for (const Participant& participant : call->participants()) {
            if (!participant->isConnected() || (m_excludeSelf && participant->isSelf())) {
                continue;
            }
            // The size before the append is the row: after two participants the next one gets row
            // 2.
            m_rows.insert(participant->id(), int(m_participants.size()));
            m_participants.append(participant);
            if (participant->isSpeaking() && !participant->isAudioMuted()) {
                startSpeaking(*participant);
            }
        }
    }
    endResetModel();
}

void ModelConferenceParticipants::startSpeaking(const base::ConferenceCallParticipant& participant)
{
    // Only the first speaker starts the animation. Later ones join at its current value, so all
    // rows pulse in step.
    if (m_shownSpeakingIds.empty()) {
        m_pulse.stop();
        m_pulse.setDirection(QAbstractAnimation::Forward);
        m_pulse.start();
    }
    m_speakingIds.insert(participant.id());
    m_shownSpeakingIds.insert(participant.id());
}

// Refreshes the pulsing rows at each step and, at the end of a half, picks how to go on. Someone
// who falls silent at 60 on the way up still rises to 100 and sinks to 0 before dropping out, so
// no row breaks off in the middle of a pulse.
void ModelConferenceParticipants::onPulseStep(bool finished)
{
    for (const base::CallParticipantId& id : m_shownSpeakingIds) {
        refreshRow(id);
    }
    if (!finished || m_shownSpeakingIds.empty()) {
        return;
    }
    if (m_pulse.currentValue().toInt() == 0) {
        // Only at 0 does the shown set catch up with those who really speak. If nobody does, the
        // animation stays stopped until startSpeaking() finds the set empty and starts it again.
        m_shownSpeakingIds = m_speakingIds;
        if (m_shownSpeakingIds.empty()) {
            return;
        }
    }
    // Back the other way: down from 100, up from 0.
    m_pulse.setDirection(m_pulse.currentValue().toInt() == 100 ? QAbstractAnimation::Backward
                                                               : QAbstractAnimation::Forward);
    m_pulse.start();
}

void ModelConferenceParticipants::refreshRow(const base::CallParticipantId& id)
{
    // An id without a row, such as that of an excluded participant, is ignored, so callers need
    // not check first.
    if (const auto row = m_rows.constFind(id); row != m_rows.cend()) {
        emit dataChanged(index(*row), index(*row));
    }
}

void ModelConferenceParticipants::onSpeakingChanged(const Participant& participant)
{
    if (participant->isSpeaking()) {
        startSpeaking(*participant);
    } else {
        // The id stays in m_shownSpeakingIds, which lets the row finish its pulse.
        m_speakingIds.erase(participant->id());
    }
}

void ModelConferenceParticipants::onParticipantChanged(const Participant& participant)
{
    refreshRow(participant->id());
}

void ModelConferenceParticipants::onParticipantsChanged()
{
    reload();
}

void ModelConferenceParticipants::onConferenceCallChanged()
{
    const base::ConferenceCall* call = conferenceCall();
    // The membership moves before the reload, so views reading the new rows find the context of
    // the new call. Without a call it is dropped and the list ends up empty.
    setContext(call != nullptr ? call->context() : nullptr);
    reload();
}

void ModelConferenceParticipants::onPeerUpdated(base::CVPeerData* peer, quint32)
{
    if (peer == nullptr) {
        if (!m_participants.isEmpty()) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    // A user's row is found by the participant id made from the user id; other kinds of peers are
    // left out.
    if (peer->kind() == base::PeerId::User) {
        refreshRow(base::CallParticipantId::forUser(peer->peerId().id));
    }
}

} // namespace cvd
