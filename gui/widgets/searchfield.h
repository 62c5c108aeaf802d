#pragma once

#include "gui/style/stylecolor.h"
#include "gui/widgets/animatedcolor.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class IconButton;
class LineInput;
class StylePixmap;

// The search box of lists and pages: a rounded box whose border and background follow the focus,
// an optional search icon, a compact input with the placeholder "Search" and a clear button shown
// while there is text. Every change of the text is reported at once.
class SearchField : public CVWidget
{
    Q_OBJECT

public:
    SearchField(QWidget* parent, const StylePixmap* searchIcon, const QColor& textColor,
                const QColor& placeholderColor, const QColor& lineColor);

    LineInput* input() const { return m_input; }
    IconButton* clearButton() const { return m_clear; }
    QString text() const;
    void setTitle(const QString& title);
    void setIconVisible(bool visible);
    void setClearAlwaysVisible(bool always);
    void setBackgroundColors(const StyleColor& normal, const StyleColor& focused);
    void setBorderColors(const StyleColor& normal, const StyleColor& focused);
    QColor currentBackground() const { return m_backgroundAnimation.current(); }
    QColor currentBorder() const { return m_borderAnimation.current(); }

signals:
    void queryChanged(const QString& query);
    void firstFocus();
    void clearClicked();

public slots:
    void onInputTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isClearShown() const;
    void layoutChildren();
    void onClearClicked();
    void onBackgroundStep();
    void animateTo(const StyleColor& background, const StyleColor& border);

    const StylePixmap* m_searchIcon;
    LineInput* m_input;
    IconButton* m_clear;
    StyleColor m_background;
    StyleColor m_focusedBackground;
    StyleColor m_border;
    StyleColor m_focusedBorder;
    bool m_iconVisible = false;
    bool m_clearAlwaysVisible = false;
    bool m_firstFocusPending = true;
    AnimatedColor m_backgroundAnimation;
    AnimatedColor m_borderAnimation;
};

} // namespace cvd::gui
