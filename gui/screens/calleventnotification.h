#pragma once

#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"

#include <QSharedPointer>
#include <QTimer>

namespace cvd::base {
class ConferenceCallParticipant;
}

namespace cvd::gui {

class StylePixmap;

// One short notice over the call video: a participant's avatar and name, a text and an icon.
// It fades in, stays 2500 ms and fades out, then tells with fadedOut.
class CallEventNotification : public CVWidget
{
    Q_OBJECT

public:
    static constexpr int FadeInMs = 250;
    static constexpr int ShownMs = 2500;
    static constexpr int FadeOutMs = 200;

    CallEventNotification(QWidget* parent, const QSize& size);

    void show(const QSharedPointer<base::ConferenceCallParticipant>& participant, const QString& text,
              const StylePixmap* icon);
    void setOpacity(float opacity);
    float opacity() const { return m_opacity; }
    const QString& name() const { return m_name; }
    const QString& text() const { return m_text; }

signals:
    void fadedOut();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onFadeStep();

    QSharedPointer<base::ConferenceCallParticipant> m_participant;
    QString m_name;
    QString m_text;
    const StylePixmap* m_icon = nullptr;
    float m_opacity = 1.0f;
    AnimatedValue<float> m_fade;
    QTimer m_timer;
    bool m_fadingOut = false;
};

} // namespace cvd::gui
