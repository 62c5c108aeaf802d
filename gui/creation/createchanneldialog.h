#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class AliasChecker;
}

namespace cvd::gui {

class Checkbox;
class LineInput;

// Creates a channel in the active context: a private one from its details, a public one after a
// second step with its checked link. The dialog stays busy until the server answers, and keeps
// its input when the server refuses.
class CreateChannelDialog : public ContextDialog
{
    Q_OBJECT

public:
    CreateChannelDialog();

    int step() const { return m_step; }
    AliasChecker* checker() const { return m_checker; }
    LineInput* titleInput() const { return m_title; }
    LineInput* descriptionInput() const { return m_description; }
    Checkbox* publicBox() const { return m_public; }
    LineInput* linkInput() const { return m_link; }
    bool isCreating() const { return m_creating; }

    void setStep(int step);

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

private:
    void create(bool restricted, const QString& alias);

    int m_step = 0;
    bool m_creating = false;
    AliasChecker* m_checker;
    LineInput* m_title;
    LineInput* m_description;
    Checkbox* m_public;
    LineInput* m_link;
};

} // namespace cvd::gui
