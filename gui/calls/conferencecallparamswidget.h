#pragma once

#include "base/objects/conferencecalltype.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class ButtonsGroup;
class Checkbox;
class Dialog;
class Label;
class RadioButton;

// The call preferences of the dialogs that start a conference or quick call: a regular or
// moderated call, audio only, the own camera off and, for a moderated call, everybody muted.
class ConferenceCallParamsWidget : public CVWidget
{
    Q_OBJECT

public:
    ConferenceCallParamsWidget(Dialog* parent, bool showTypeChoice, bool allowVideoChoice,
                               bool showAudioOnly);

    void setTypeChoiceVisible(bool visible);
    base::ConferenceCallParams parameters() const;

    QSize sizeHint() const override;

    Checkbox* audioOnlyBox() const { return m_audioOnly; }
    Checkbox* cameraOffBox() const { return m_cameraOff; }
    Checkbox* allMutedBox() const { return m_allMuted; }
    RadioButton* regularButton() const { return m_regular; }
    RadioButton* moderatedButton() const { return m_moderated; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectType(int id);

    bool m_showTypeChoice;
    bool m_showVideoChoice;
    bool m_showAudioOnly;
    Label* m_title;
    RadioButton* m_regular;
    RadioButton* m_moderated;
    ButtonsGroup* m_typeGroup;
    Checkbox* m_audioOnly;
    Checkbox* m_cameraOff;
    Checkbox* m_allMuted;
};

} // namespace cvd::gui
