#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class AliasChecker;
}

namespace cvd::gui {

class LineInput;

// Changes the signed-in user's username with a live check of its availability. A check the
// server did not answer is shown and asked again by "Save"; a refused change keeps it open.
class EditUsernameDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit EditUsernameDialog(const QString& currentUsername);

    LineInput* usernameInput() const { return m_input; }
    AliasChecker* checker() const { return m_checker; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

private:
    AliasChecker* m_checker;
    LineInput* m_input;
};

} // namespace cvd::gui
