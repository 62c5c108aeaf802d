#pragma once

#include "gui/creation/createconversationdialog.h"

namespace cvd::gui {

class Checkbox;
class LineInput;

// Creates a channel in the active context: a private one from its details, a public one after a
// second step with its checked link. The dialog stays busy until the server answers, and keeps
// its input when the server refuses.
class CreateChannelDialog : public CreateConversationDialog
{
    Q_OBJECT

public:
    CreateChannelDialog();

    LineInput* titleInput() const { return m_title; }
    LineInput* descriptionInput() const { return m_description; }
    Checkbox* publicBox() const { return m_public; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

protected:
    QWidget* showStep(int step) override;

private:
    void create(bool restricted, const QString& alias);

    LineInput* m_title;
    LineInput* m_description;
    Checkbox* m_public;
};

} // namespace cvd::gui
