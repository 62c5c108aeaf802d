#pragma once

#include "base/calls/callwatcher.h"
#include "base/calls/phonedevice.h"
#include "gui/widgets/dialog.h"

#include <QList>

namespace cvd {
class ModelPhoneDevices;
}

namespace cvd::gui {

class Label;
class ListView;

// Asks during a call whether a device just plugged in should be used; "Ok" stores the chosen
// one and applies it to the calls library at once. The call's end closes it, storing nothing.
class PhoneDevicesDialog : public Dialog, public calls::CallWatcher
{
    Q_OBJECT

public:
    // kind: 1 camera, 2 microphone, 3 speakers (calls::PhoneDevice::Kind).
    PhoneDevicesDialog(qint32 kind, const QList<calls::PhoneDevice>& devices);

    qint32 kind() const { return m_kind; }
    Label* question() const { return m_question; }
    ListView* list() const { return m_list; }

    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void onCallStateChanged(CallStates state) override;

private:
    int listHeight() const;

    const qint32 m_kind;
    ModelPhoneDevices* m_model;
    Label* m_question;
    ListView* m_list;
};

} // namespace cvd::gui
