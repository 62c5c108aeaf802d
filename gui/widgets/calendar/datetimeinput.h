#pragma once

#include "gui/style/stylefont.h"
#include "gui/widgets/animatedvalue.h"

#include <QDateTimeEdit>
#include <QPointer>

namespace cvd::gui {

class DatePicker;

// An underlined date field with a label above it, an error state, and a calendar popup that
// opens when the field gets the focus.
class DateTimeInput : public QDateTimeEdit
{
    Q_OBJECT

public:
    enum Option
    {
        ShowLabel = 1,
        NoUnderline = 2,
    };

    DateTimeInput(QWidget* parent, const QString& label, const StyleFont& inputFont,
                  const StyleFont& labelFont, int options);
    ~DateTimeInput() override;

    // Nothing changes while the state stays the same, the text neither.
    void setError(bool error, const QString& text);
    bool isErrorShown() const { return m_error; }
    DatePicker* picker() const { return m_picker; }
    int underlineWidth() const { return m_underline.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void focusIn();
    void focusOut();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openPicker();
    void onDaySelected(QDate date);
    void onDateChanged(QDate date);
    bool isPickerShown() const;
    int lineGap() const;

    QString m_label;
    QString m_errorText;
    StyleFont m_inputFont;
    StyleFont m_labelFont;
    int m_options;
    bool m_error = false;
    int m_lineWidth;
    int m_labelGap;
    AnimatedValue<int> m_underline;
    QPointer<DatePicker> m_picker;
};

} // namespace cvd::gui
