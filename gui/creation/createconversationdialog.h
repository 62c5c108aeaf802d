#pragma once

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "gui/widgets/contextdialog.h"

#include <functional>

namespace cvd::gui {

class LineInput;

// Creates a conversation in the active context in steps, the second one its checked public link.
// The dialog stays busy until the server answers, and keeps its input when the server refuses.
class CreateConversationDialog : public ContextDialog
{
    Q_OBJECT

public:
    int step() const { return m_step; }
    AliasChecker* checker() const { return m_checker; }
    LineInput* linkInput() const { return m_link; }
    bool isCreating() const { return m_creating; }

    void setStep(int step);

    void paintContent(QPainter& painter) override;

public slots:
    void onCheckerStateChanged();

protected:
    static constexpr int LinkStep = 1;

    explicit CreateConversationDialog(AliasChecker::NewConversation conversation);

    // Shows the step's inputs and title; returns the input that takes the focus.
    virtual QWidget* showStep(int step) = 0;
    // Sends the creation request through the wrapper, with the answer's handler.
    void send(const std::function<void(base::ApiWrapper*, base::ApiWrapper::Done)>& request);
    int linkStepHeight() const;
    void layoutLinkStep();

private:
    int m_step = 0;
    bool m_creating = false;
    AliasChecker* m_checker;
    LineInput* m_link;
};

} // namespace cvd::gui
