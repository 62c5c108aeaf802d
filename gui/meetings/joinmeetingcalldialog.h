#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::gui {

class LineInput;

// The name a guest joins a meeting call under. It ends only by "Join" or with the program: "Quit"
// and Escape stop the program, a click beside it does nothing.
class JoinMeetingCallDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit JoinMeetingCallDialog(base::Context* context);

    LineInput* nameInput() const { return m_name; }

    bool validate() override;
    bool apply() override;
    bool canClose() override;
    int contentHeight() const override;
    void layoutContent() override;

signals:
    void finished(const QString& name);

private:
    LineInput* m_name;
};

} // namespace cvd::gui
