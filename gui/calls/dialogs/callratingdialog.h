#pragma once

#include "gui/widgets/dialog.h"

namespace cvd::gui {

class Label;
class Rating;

// Asks for the call's quality in stars after a call ended; "Submit" answers with the stars
// chosen (5 untouched), "Not now" cancels.
class CallRatingDialog : public Dialog
{
    Q_OBJECT

public:
    static constexpr int Stars = 5;
    static constexpr float Step = 0.5f;

    CallRatingDialog();

    Rating* rating() const { return m_rating; }

    bool apply() override;
    bool canClose() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

signals:
    void sendPressed(float rating);
    void canceled();

private:
    Label* m_text;
    Rating* m_rating;
};

} // namespace cvd::gui
