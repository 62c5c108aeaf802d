#pragma once

#include "base/objects/conferencecallsubscriber.h"

#include <QList>
#include <QObject>
#include <QRect>

class QWidget;

namespace cvd::gui {

class CallEventNotification;
class StylePixmap;

// The short notices over a conference call's video: who joined or left, who asked to speak,
// was allowed to speak or muted. At most three show, stacked up from the bottom-left corner of
// the area, the newest lowest and the older ones fainter.
class CallEventManager : public QObject, public base::ConferenceCallSubscriber
{
    Q_OBJECT

public:
    static constexpr int MaxShown = 3;

    explicit CallEventManager(QWidget* parent);
    ~CallEventManager() override;

    void setArea(const QRect& area);
    void addNotification(const Participant& participant, const QString& text, const StylePixmap* icon);
    void clear();
    const QList<CallEventNotification*>& notifications() const { return m_notifications; }

    void onParticipantConnected(const Participant& participant) override;
    void onParticipantDisconnected(const Participant& participant) override;
    void onRequestedToSpeakChanged(const Participant& participant) override;
    void onAllowedToSpeakChanged(const Participant& participant) override;
    void onConferenceCallDestroyed() override;

private:
    void relayout();
    void remove(CallEventNotification* notification);

    QWidget* m_parent;
    QRect m_area;
    QList<CallEventNotification*> m_notifications;
};

} // namespace cvd::gui
