#pragma once

#include "base/objects/conferencecalltype.h"
#include "gui/widgets/contextdialog.h"

namespace cvd::base {
class CVChat;
}

namespace cvd::gui {

class ConferenceCallParamsWidget;
class LineInput;

// Starts a quick meeting in two steps, its topic and then the call's preferences; the server makes
// its chat, the call starts and its details show.
class StartQuickMeetingDialog : public ContextDialog
{
    Q_OBJECT

public:
    StartQuickMeetingDialog();

    int step() const { return m_step; }
    void setStep(int step);
    LineInput* topicInput() const { return m_topic; }
    ConferenceCallParamsWidget* preferences() const { return m_preferences; }

    void onShown() override;
    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    void start();
    void onCreated(base::CVChat* chat, const QString& token, const base::ConferenceCallParams& parameters);

    int m_step = 0;
    LineInput* m_topic;
    ConferenceCallParamsWidget* m_preferences;
};

} // namespace cvd::gui
