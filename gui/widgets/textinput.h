#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/animatedvalue.h"

#include <QTextEdit>

class QMimeData;

namespace cvd::gui {

class Label;

// The program's multi-line plain-text field: it grows with its text between a minimum and a
// maximum height, has a label that rests in the text line or floats above it, an animated focus
// line and validation messages in the label's place. Enter sends, the chosen modifier with Enter
// breaks the line, and pasted images or files go to the owner instead of into the text.
class TextInput : public QTextEdit
{
    Q_OBJECT

public:
    enum Option
    {
        // The label stays and the focus line does not animate, unless FloatedLabel is set too.
        StillLabel = 1,
        // The label always sits above the text in a row of its own.
        FloatedLabel = 2,
        NoUnderline = 4,
        // The hint icon at the top right while the label floats.
        HintIcon = 8,
    };

    TextInput(QWidget* parent, const StyleColor& textColor, const StyleColor& backgroundColor,
              const QString& label, const StyleFont& inputFont, const StyleFont& labelFont, int options);

    void setError(bool error, const QString& text);
    bool isError() const { return m_error; }
    void setMandatory(bool mandatory);
    int maxLength() const { return m_maxLength; }
    // 0 sets no limit; a shorter limit cuts the text.
    void setMaxLength(int maxLength);
    QString plainText() const;
    void insertNewLine();
    void updateHeight();

    int minHeight() const { return m_minHeight; }
    void setMinHeight(int height) { m_minHeight = height; }
    int maxHeight() const { return m_maxHeight; }
    void setMaxHeight(int height) { m_maxHeight = height; }
    Label* labelWidget() const { return m_labelWidget; }
    Label* hintIcon() const { return m_hintIcon; }
    // The distance of the label's bottom from the input's bottom.
    int labelOffset() const { return m_labelOffset.value(); }
    int restOffset() const { return m_restOffset; }
    int floatOffset() const { return m_floatOffset; }
    int underlineLength() const { return m_underline.value(); }

signals:
    void returnPressed();
    void escapePressed();
    void mediaPasted(const QMimeData* mimeData);
    void unhandledNavigationKey(int key);
    void heightChanged();

public slots:
    void onDocumentContentsChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    bool animatesLabel() const { return !(m_options & StillLabel) || (m_options & FloatedLabel); }
    bool isMedia(const QMimeData* source) const;
    void placeLabel();
    void showLabelText(const QString& text);
    int sweepMs(int distance) const;
    void cutToLimit();

    QString m_label;
    Label* m_labelWidget;
    Label* m_hintIcon;
    StyleFont m_inputFont;
    StyleFont m_labelFont;
    int m_options;
    QString m_errorText;
    StyleColor m_labelColor;
    bool m_mandatory = false;
    bool m_error = false;
    int m_minHeight;
    int m_maxHeight;
    int m_maxLength = 0;
    QString m_previousText;
    int m_lineWidth;
    int m_labelGap;
    int m_restOffset;
    int m_floatOffset;
    int m_animationMs = 180;
    AnimatedValue<int> m_labelOffset;
    AnimatedValue<int> m_underline;
};

} // namespace cvd::gui
