#pragma once

#include "gui/widgets/dialog.h"

#include <functional>

namespace cvd::gui {

class CallsSettingsContent;

// "Calls Settings": the devices, the microphone check and the camera of calls. Accepting and
// closing both save; accepting refuses switches that leave calls no transport or no candidate.
class CallsSettingsDialog : public Dialog
{
    Q_OBJECT

public:
    using Content = CallsSettingsContent;

    // onSaved, when set, runs after every save on accepting or closing.
    explicit CallsSettingsDialog(std::function<void()> onSaved);

    Content* content() const { return m_content; }

    bool apply() override;
    bool canClose() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    bool save();

    Content* m_content;
    std::function<void()> m_onSaved;
};

} // namespace cvd::gui
