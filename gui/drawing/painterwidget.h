#pragma once

#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"

#include <QBitmap>
#include <QCursor>
#include <QList>
#include <QPixmap>

#include <array>

namespace cvd::gui {

class DrawToolsWidget;
class FlatButton;
class LineInput;
class PainterToolsPopup;

// A finished annotation: a picture at its place on the canvas.
struct CanvasItem
{
    QPoint position;
    QPixmap image;
};

// The drawing surface: a white sheet with an optional picture at its top-left, annotations as
// pictures above it (strokes, lines, arrows with a text, rectangles, texts, blurred areas) and an
// optional selected area. Options come from a tools panel, the given one or that of a tools popup
// of its own. With a bar, seven buttons slide in at the top edge and the canvas starts in the
// overview; bar-less it starts drawing. GUI thread only.
class PainterWidget : public CVWidget
{
    Q_OBJECT

public:
    enum PainterMode
    {
        Result = 0,
        Overview = 1,
        SelectArea = 2,
        Draw = 3,
        Text = 4,
        Mask = 5,
    };

    enum BarButton
    {
        SelectAreaButton = 0,
        DrawButton,
        AddTextButton,
        MaskAreaButton,
        UndoButton,
        AcceptButton,
        CancelButton,
        BarButtonCount,
    };

    // A null panel makes the canvas a tools popup of its own.
    PainterWidget(QWidget* parent, DrawToolsWidget* panel, bool barLess);
    ~PainterWidget() override;

    // A new background (null: a plain sheet) without annotations, in the start mode.
    void setPixmap(const QPixmap& pixmap);
    // The sheet with every annotation, cut to the selection when there is one.
    QPixmap result() const;
    void showToolsPopup();

    int mode() const { return m_mode; }
    int previousMode() const { return m_previousMode; }
    int tool() const { return m_tool; }
    int returnTool() const { return m_returnTool; }
    const QList<CanvasItem>& items() const { return m_items; }
    const QRect& selection() const { return m_selection; }
    DrawToolsWidget* panel() const { return m_panel; }
    // Null when the panel was given.
    PainterToolsPopup* toolsPopup() const { return m_ownPopup; }
    LineInput* textInput() const { return m_input; }
    // Null in a bar-less canvas.
    FlatButton* barButton(BarButton button) const { return m_buttons.at(size_t(button)); }
    bool isBarShown() const { return m_barShown; }
    int barHeight() const { return m_barHeight; }

signals:
    void accepted();
    void canceled();

public slots:
    void onButtonSelectAreaClicked();
    void onButtonDrawClicked();
    void onButtonAddTextClicked();
    void onButtonAddMaskClicked();
    void onButtonUndoClicked();
    void onButtonAcceptClicked();
    void onButtonCancelClicked();
    void onDrawToolSelected();
    void onTextInputEdited();
    void onTextInputEditFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool hasBar() const { return !m_barLess; }
    void enterMode(int mode);
    void selectTool(int tool);
    void setCursorForTool(int tool);
    void undo();
    void commitText();
    void styleTextInput();
    void fitTextInput();
    // The gesture's shape at p into the painter: a pen dot or segment, or a line, arrow or rectangle.
    void paintShape(QPainter& painter, const QPoint& p, bool intoMask);
    void paintPenSegment(const QPoint& p);
    void finishDrawing();
    void finishMask();
    void slideBar(bool in);
    void layoutBar();
    void rebuildBase();
    void activateCanvasWindow();

    QPixmap m_background;
    QPixmap m_base;
    QPixmap m_layer;
    QBitmap m_mask;
    QList<CanvasItem> m_items;
    int m_tool = -1;
    int m_returnTool = -1;
    QColor m_color = Qt::red;
    float m_opacity = 1.0f;
    int m_penShape = 0;
    int m_penSize;
    int m_lineWidth;
    float m_blurFactor = 1.0f;
    QPoint m_start;
    QPoint m_current;
    QPoint m_previous;
    QRect m_selection;
    int m_mode = Result;
    int m_previousMode = Result;
    int m_barHeight = 0;
    bool m_barShown = false;
    AnimatedValue<int> m_barOffset;
    QCursor m_savedCursor;
    DrawToolsWidget* m_panel;
    PainterToolsPopup* m_ownPopup = nullptr;
    bool m_barLess;
    std::array<FlatButton*, BarButtonCount> m_buttons{};
    LineInput* m_input;
};

} // namespace cvd::gui
