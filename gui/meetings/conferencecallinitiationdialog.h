#pragma once

#include "base/calls/callwatcher.h"
#include "gui/widgets/dialog.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class ConferenceCallParamsWidget;

// The preferences of a conference call in a chat before it starts; it closes once any call is up.
class ConferenceCallInitiationDialog : public Dialog, public calls::CallWatcher
{
    Q_OBJECT

public:
    explicit ConferenceCallInitiationDialog(base::CVPeerData* chat);

    ConferenceCallParamsWidget* preferences() const { return m_preferences; }

    void onShown() override;
    bool apply() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;
    void onCallStateChanged(CallStates state) override;

private:
    base::CVPeerData* m_peer;
    ConferenceCallParamsWidget* m_preferences;
};

} // namespace cvd::gui
