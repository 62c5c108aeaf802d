#pragma once

#include "gui/style/stylefont.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class LineInput;

// A phone number as a "+" sign, a country code of up to 4 digits and a number of up to 12, with
// the keyboard moving between the two parts and the focus moving on once the code is complete.
class PhoneInput : public CVWidget
{
    Q_OBJECT

public:
    PhoneInput(QWidget* parent, const StyleFont& textFont, const StyleFont& titleFont);

    LineInput* codeInput() const { return m_code; }
    LineInput* numberInput() const { return m_number; }
    QString phone() const;
    bool isComplete() const;
    // Splits off the longest known calling code of up to 4 digits, else the first digit.
    void setPhone(const QString& text);
    void setCountryCode(const QString& code);
    // Selects the whole phone: what is typed in the code next replaces code and number alike,
    // unless the keys or the pointer move on first.
    void selectAll();
    // As tall as its fields, as wide as the sign, the code and the narrowest number.
    QSize sizeHint() const override;

signals:
    void changed(const QString& phone);
    void codeChanged(const QString& code);
    void accept();
    // Return or Enter while the number is not complete.
    void incomplete();

public slots:
    void onCountryCodeEdited(const QString& code);
    void onNumberEdited(const QString& number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int plusWidth() const;

    LineInput* m_code;
    LineInput* m_number;
    bool m_replacing = false;
    StyleFont m_textFont;
    StyleFont m_titleFont;
};

} // namespace cvd::gui
