#pragma once

#include "gui/style/stylefont.h"
#include "gui/widgets/animatedcolor.h"
#include "gui/widgets/cvwidget.h"

#include <QDate>

namespace cvd::gui {

class CVDateEdit;
class IconButton;

// A boxed field for an optional date: "Not specified" until a date is entered, the editor while
// focused, and a button that clears it.
class DateInput : public CVWidget
{
    Q_OBJECT

public:
    DateInput(QWidget* parent, const StyleFont& font);

    // Invalid while empty.
    QDate date() const;
    // An invalid date clears the input.
    void setDate(QDate date);
    void clear();
    void setMinimumDate(QDate date);
    void setMaximumDate(QDate date);
    bool isEmpty() const { return m_empty; }

    CVDateEdit* editor() const { return m_edit; }
    IconButton* clearButton() const { return m_clearButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onDateChanged(QDate date);
    void updateVisibility();
    void onEditorFocus(bool in);

    StyleFont m_font;
    AnimatedColor m_fillColor;
    AnimatedColor m_borderColor;
    bool m_empty = true;
    CVDateEdit* m_edit;
    IconButton* m_clearButton;
};

} // namespace cvd::gui
