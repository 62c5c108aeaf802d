#pragma once

#include "base/api/apiwrapper.h"
#include "gui/widgets/cvwidget.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

class Label;
class LineInput;

// Turns two-step verification on: the password twice, an optional hint and the recovery
// address, all sent as typed.
class EnableTwoStepVerificationDialog : public Dialog
{
    Q_OBJECT

public:
    // The form inside the dialog's scroll area.
    class Content : public CVWidget
    {
    public:
        explicit Content(EnableTwoStepVerificationDialog* dialog);

        int heightForWidth(int width) const override;
        void layoutFor(int width);

        LineInput* password;
        LineInput* confirmation;
        Label* explanation;
        LineInput* hint;
        LineInput* email;
    };

    EnableTwoStepVerificationDialog();

    Content* content() const { return m_content; }

    bool validate() override;
    bool apply() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    // Sends the account's requests; its end cancels them.
    base::ApiWrapper m_api{nullptr};
    Content* m_content;
};

} // namespace cvd::gui
