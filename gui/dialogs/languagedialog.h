#pragma once

#include "gui/widgets/dialog.h"

#include <QList>

namespace cvd::gui {

class ButtonsGroup;
class RadioButton;

// Picks the interface language among those the program offers; a new one applies after a
// restart, which the dialog offers at once.
class LanguageDialog : public Dialog
{
    Q_OBJECT

public:
    LanguageDialog();

    const QList<RadioButton*>& buttons() const { return m_buttons; }
    ButtonsGroup* group() const { return m_group; }

    bool apply() override;
    int contentWidth() const override;
    int contentHeight() const override;
    void layoutContent() override;

signals:
    void languageChanged();

private:
    QList<RadioButton*> m_buttons;
    ButtonsGroup* m_group;
};

} // namespace cvd::gui
