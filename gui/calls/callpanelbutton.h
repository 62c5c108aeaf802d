#pragma once

#include "gui/style/stylecolor.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class ButtonTooltip;
class IconButton;
class StylePixmap;

// One slot of the call control panel: an icon button centred at its top with the slot's text
// as a label under the icon or, without a label, as a tooltip above the slot while hovered. A
// slot has a text for each checked state.
class CallPanelButton : public CVWidget
{
    Q_OBJECT

public:
    // IconButton flag: the text as a label under the icon.
    static constexpr int LabelUnderFlag = 0x10;

    CallPanelButton(QWidget* panel, int width, const QString& text, const StylePixmap* icon, int size,
                    const StyleColor& background, int flags, const StyleColor& hover);

    IconButton* iconButton() const { return m_iconButton; }
    ButtonTooltip* tooltip() const { return m_tooltip; }
    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    const QString& checkedText() const { return m_checkedText; }
    void setCheckedText(const QString& text) { m_checkedText = text; }
    // The text of the current checked state.
    QString currentText() const;

    // Checks the icon button without its signals and shows the state's text.
    void setChecked(bool checked);
    void updateText();
    void placeTooltip();

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLabelText(const QString& text);
    void showText(const QString& text);
    void placeIconButton();

    QWidget* m_panel;
    int m_width;
    QString m_text;
    QString m_checkedText;
    IconButton* m_iconButton;
    ButtonTooltip* m_tooltip = nullptr;
};

} // namespace cvd::gui
