#pragma once

#include "gui/screens/abstractscreen.h"

namespace cvd::gui {

class FlatButton;
class Label;
class LineInput;
class TextButton;

// Screen 2: asks for the local passcode while the application is locked; five wrong ones in a
// row, counted across restarts, sign the user out.
class LockScreen : public AbstractScreen
{
    Q_OBJECT

public:
    static constexpr int AttemptLimit = 5;
    static constexpr int PasscodeLength = 6;

    explicit LockScreen(QWidget* window);

    void prepareToShow() override;
    void onHidden() override;
    bool isStartupScreen() const override { return false; }

    LineInput* input() const { return m_input; }
    Label* attemptsLabel() const { return m_attempts; }
    FlatButton* nextButton() const { return m_next; }
    TextButton* logoutButton() const { return m_logout; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void onNextClicked();

protected:
    void showChildren() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int attemptsLeft() const;

    Label* m_title;
    LineInput* m_input;
    Label* m_attempts;
    TextButton* m_logout;
    FlatButton* m_next;
};

} // namespace cvd::gui
