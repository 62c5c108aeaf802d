#pragma once

#include "gui/style/stylefont.h"
#include "gui/widgets/animatedvalue.h"

#include <QColor>
#include <QLineEdit>

class QRegularExpressionValidator;

namespace cvd::gui {

// The program's one-line text field: no frame, an underline that becomes an animated focus line,
// a title that floats above the text (or a placeholder, or a fixed title), an optional prefix
// before the text, and a validity check that shows its message in the title's place.
class LineInput : public QLineEdit
{
    Q_OBJECT

public:
    enum Flag
    {
        Compact = 1,
        FixedTitle = 2,
        NoUnderline = 4,
    };

    enum InputKind
    {
        AnyText = 0,
        Digits = 1,
    };

    enum ValidationKind
    {
        NoValidation = 0,
        Email = 1,
        Phone = 2,
        Password = 3,
        WebAddress = 4,
        CustomPattern = 5,
    };

    // A maximum length of 0 or less sets no limit.
    LineInput(QWidget* parent, const QString& title, int maxLength, const StyleFont& textFont,
              const StyleFont& titleFont, int flags, int inputKind);

    int flags() const { return m_flags; }
    void setFlags(int flags);
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    const QString& prefix() const { return m_prefix; }
    void setPrefix(const QString& prefix);
    // A null font keeps the text font.
    void setTextColor(const QColor& color, const StyleFont& font = StyleFont());
    // An invalid colour gives back the style's own.
    void setTitleColor(const QColor& color);
    void setLineColor(const QColor& color);
    bool isMandatory() const { return m_mandatory; }
    void setMandatory(bool mandatory);
    bool isErrorShown() const { return m_errorShown; }
    const QString& errorText() const { return m_errorText; }
    // The text is kept only when the error state changes.
    void setError(bool on, const QString& text);
    int validationKind() const { return m_validationKind; }
    void setValidation(int kind, const QString& message);
    void setValidationPattern(const QString& pattern, const QString& message);
    bool isValid() const;
    // Emits checkedValidity; with show, the error state follows the result.
    void checkValidity(bool show);

    // What the title place shows now: the title, or the message of the error.
    QString titleText() const;
    // The distance of the title's bottom edge above the widget's bottom.
    int titlePosition() const;
    int lowTitlePosition() const { return m_lowTitle; }
    int highTitlePosition() const { return m_highTitle; }
    int focusLineLength() const { return m_focusLine.value(); }

    QSize sizeHint() const override;

signals:
    void checkedValidity(bool valid);
    void focusIn();
    void focusOut();
    void pressed();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isCompactLayout() const { return (m_flags & Compact) && !(m_flags & FixedTitle); }
    bool isFloatingLayout() const { return !(m_flags & (Compact | FixedTitle)); }
    void onTextChanged();
    void updateTextMargins();
    void rebuildValidator();
    void clearError();
    void updateAccessibleText();
    int sweepMs(int distance) const;
    void paintUnderline(QPainter& painter);
    void paintPrefix(QPainter& painter);
    void paintTitle(QPainter& painter);

    QString m_title;
    QString m_errorText;
    QString m_validationMessage;
    QString m_prefix;
    StyleFont m_textFont;
    StyleFont m_titleFont;
    int m_flags;
    int m_inputKind;
    int m_maxLength;
    int m_validationKind = NoValidation;
    QRegularExpressionValidator* m_validator = nullptr;
    QString m_customPattern;
    QColor m_titleColor;
    QColor m_lineColor;
    bool m_mandatory = false;
    bool m_errorShown = false;
    int m_lineInset;
    int m_textBottomGap;
    int m_lowTitle;
    int m_highTitle;
    int m_animationMs = 180;
    AnimatedValue<int> m_titleAnimation;
    AnimatedValue<int> m_focusLine;
};

} // namespace cvd::gui
