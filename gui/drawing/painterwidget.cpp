/*
 * Lets the user crop, draw, write and blur on a sheet the size of the widget. The sheet, m_base,
 * is never drawn on: each finished action becomes a positioned pixmap in m_items, which undo()
 * removes from the end and result() flattens. enterMode is the one place that changes m_mode, and
 * the mouse handlers act by that mode. A press starts an action, moves extend it and the release
 * turns it into an item, with m_start, m_current and m_layer holding the unfinished part. The
 * panel supplies tool, colour and sizes.
 */
#include "gui/drawing/painterwidget.h"

#include "gui/drawing/drawtoolswidget.h"
#include "gui/drawing/gaussianblur.h"
#include "gui/drawing/paintertoolspopup.h"
#include "gui/drawing/toolgrid.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <optional>

namespace cvd::gui {

namespace {

constexpr int BarSlideMs = 500;

// The point (0, 0) stands for "no point" in m_start, m_current and m_previous.
bool isSet(const QPoint& point)
{
    return !point.isNull();
}

// Stroke tools add to m_layer with every move; the other shapes are redrawn from their two end
// points until the release.
bool isStrokeTool(int tool)
{
    return tool == ToolGrid::Pen || tool == ToolGrid::Eraser;
}

QRect spanned(const QPoint& a, const QPoint& b)
{
    return QRect(a, b).normalized();
}

// The picture of area, with the base's edge pixels standing in for those beyond it.
QImage clampedCopy(const QImage& base, const QRect& area)
{
    QImage copy(area.size(), QImage::Format_ARGB32);
    for (int y = 0; y < area.height(); ++y) {
        // For an area starting at y = -3, rows 0 to 3 of the copy all come from row 0 of the base.
        const int sy = std::clamp(area.y() + y, 0, base.height() - 1);
        auto* out = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            out[x] = base.pixel(std::clamp(area.x() + x, 0, base.width() - 1), sy);
        }
    }
    return copy;
}

} // namespace

// A canvas given no panel makes its own popup and uses the panel inside it. Without a bar the
// constructor stops early and m_buttons stays unfilled, which is why the bar code checks hasBar()
// first.
PainterWidget::PainterWidget(QWidget* parent, DrawToolsWidget* panel, bool barLess)
    : CVWidget(parent)
    , m_penSize(px(2))
    , m_lineWidth(px(2))
    , m_barOffset(0, easeLinear,
                  [this] {
                      layoutBar();
                      update(0, 0, width(), m_barHeight);
                  })
    , m_panel(panel)
    , m_barLess(barLess)
    , m_input(new LineInput(this, tr("Enter text"), 0, StyleFont(px(14), 0, 0), StyleFont(px(11), 0, 0),
                            LineInput::Compact, LineInput::AnyText))
{
    setAccessibleName(tr("Drawing sheet"));
    setFocusPolicy(Qt::StrongFocus);
    if (m_panel == nullptr) {
        m_ownPopup = new PainterToolsPopup();
        m_panel = m_ownPopup->panel();
    }
    connect(m_panel, &DrawToolsWidget::buttonSelected, this, &PainterWidget::onDrawToolSelected);
    m_input->hide();
    connect(m_input, &QLineEdit::textEdited, this, &PainterWidget::onTextInputEdited);
    connect(m_input, &QLineEdit::returnPressed, this, &PainterWidget::onTextInputEditFinished);
    if (m_barLess) {
        return;
    }
    struct BarButton
    {
        QString text;
        std::optional<IconSlot> icon;
        int padding;
        void (PainterWidget::*slot)();
    };
    // The order must match the button constants, since layoutBar finds the buttons in m_buttons by
    // those indexes.
    const std::array<BarButton, BarButtonCount> buttons{{
        {tr("Select Area"), IconSlot::SelectArea, px(12), &PainterWidget::onButtonSelectAreaClicked},
        {tr("Draw"), IconSlot::Draw, px(12), &PainterWidget::onButtonDrawClicked},
        {tr("Add Text"), IconSlot::AddText, px(12), &PainterWidget::onButtonAddTextClicked},
        {tr("Mask Area"), IconSlot::MaskArea, px(12), &PainterWidget::onButtonAddMaskClicked},
        {tr("Undo"), IconSlot::Undo, px(12), &PainterWidget::onButtonUndoClicked},
        {tr("Accept"), std::nullopt, px(20), &PainterWidget::onButtonAcceptClicked},
        {tr("Cancel"), std::nullopt, px(20), &PainterWidget::onButtonCancelClicked},
    }};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const BarButton& shape = buttons.at(i);
        auto* button = new FlatButton(this, shape.text, guiStyle().color(ColorSlot::Accent), shape.padding,
                                      px(9), StyleFont(px(13), 0, 1));
        if (shape.icon) {
            if (const StylePixmap* icon = guiStyle().icon(*shape.icon); icon != nullptr && !icon->isNull()) {
                button->setIcon(*icon);
            }
        }
        button->setOpacity(0.7f);
        connect(button, &AbstractButton::clicked, this, shape.slot);
        m_buttons.at(i) = button;
    }
    m_barHeight = m_buttons.at(AcceptButton)->height() + px(10) + px(8);
    // The tucked-away position: only px(10) of the bar's height remains below the top edge. It is
    // set after the buttons exist, because the offset's callback runs layoutBar on them.
    m_barOffset.setValue(px(10) - m_barHeight);
}

PainterWidget::~PainterWidget()
{
    // The popup has no parent, so nothing else would delete it along with the canvas.
    if (m_ownPopup != nullptr) {
        m_ownPopup->deleteLater();
    }
}

void PainterWidget::setPixmap(const QPixmap& pixmap)
{
    m_background = pixmap;
    m_items.clear();
    rebuildBase();
    enterMode(m_barLess ? Draw : Overview);
}

// Flattens the items onto a copy of the sheet in the order they were made, then crops to the
// selection; a null selection gives the whole sheet. Text still in the input field is not included
// until commitText has run.
QPixmap PainterWidget::result() const
{
    QPixmap picture = m_base.copy();
    {
        // The inner block ends the painter before the pixmap is copied.
        QPainter painter(&picture);
        for (const CanvasItem& item : m_items) {
            painter.drawPixmap(item.position, item.image);
        }
    }
    return m_selection.isNull() ? picture : picture.copy(m_selection);
}

void PainterWidget::showToolsPopup()
{
    // A popup already on screen is left alone, so it stays where the user dragged it.
    if (m_ownPopup == nullptr || m_ownPopup->isVisible()) {
        return;
    }
    m_ownPopup->move(mapToGlobal(QPoint(0, 0)) + QPoint(px(16), px(16)));
    m_ownPopup->show();
    m_ownPopup->raise();
    m_ownPopup->activateWindow();
}

// Leaves the current mode and sets up the next one: bar, text field, cursor, tool and tools popup.
// Asking for the mode already active does nothing at all, not even committing text, so callers
// that need a refresh must do it themselves.
void PainterWidget::enterMode(int mode)
{
    if (mode == m_mode) {
        return;
    }
    // Relies on the tool modes being numbered without a gap from SelectArea to Mask.
    const bool toolMode = mode >= SelectArea && mode <= Mask;
    slideBar(!toolMode);
    // Tool modes need moves without a pressed button, so that mouseMoveEvent can bring the bar in
    // at the top edge.
    setMouseTracking(toolMode);
    // Must come before the field is cleared, as it takes its picture from the field.
    commitText();
    m_input->hide();
    m_input->clear();
    switch (mode) {
    case SelectArea:
        setCursor(Qt::CrossCursor);
        m_selection = QRect();
        m_start = m_current = QPoint();
        showToolsPopup();
        break;
    case Draw: {
        // After an arrow's caption the arrow tool comes back; otherwise the current tool stays. A
        // tool of -1, left by Result, becomes the pen.
        int tool = m_returnTool == ToolGrid::ArrowWithText ? ToolGrid::ArrowWithText : m_tool;
        selectTool(tool < 0 ? ToolGrid::Pen : tool);
        showToolsPopup();
        break;
    }
    case Text:
        setCursor(Qt::IBeamCursor);
        if (m_panel->tool() != ToolGrid::Text) {
            m_panel->selectTool(ToolGrid::Text);
            if (m_tool != ToolGrid::Text) {
                m_returnTool = m_tool;
            }
            m_tool = ToolGrid::Text;
            styleTextInput();
        }
        m_input->clear();
        showToolsPopup();
        break;
    case Mask:
        setCursor(Qt::CrossCursor);
        m_start = m_current = QPoint();
        if (m_panel->tool() != ToolGrid::AreaMask) {
            m_panel->selectTool(ToolGrid::AreaMask);
            if (m_tool != ToolGrid::AreaMask) {
                m_returnTool = m_tool;
            }
            m_tool = ToolGrid::AreaMask;
        }
        m_blurFactor = m_panel->blurFactor();
        showToolsPopup();
        break;
    case Result:
        setCursor(Qt::ArrowCursor);
        m_tool = m_returnTool = -1;
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
    // undo() reads the previous mode, so it is saved before m_mode is overwritten.
    m_previousMode = m_mode;
    m_mode = mode;
    update();
}

void PainterWidget::setCursorForTool(int tool)
{
    switch (tool) {
    case ToolGrid::Text:
        setCursor(Qt::IBeamCursor);
        break;
    case ToolGrid::EmptyRectangle:
    case ToolGrid::FilledRectangle:
    case ToolGrid::AreaMask:
        setCursor(Qt::CrossCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

// Brings the panel and m_tool to the given tool and remembers the old one in m_returnTool. If the
// panel already shows the tool, only the cursor changes and m_tool may lag behind; the next press
// in Draw mode catches up.
void PainterWidget::selectTool(int tool)
{
    setCursorForTool(tool);
    if (m_panel->tool() == tool) {
        return;
    }
    m_panel->selectTool(tool);
    if (tool != m_tool) {
        m_returnTool = m_tool;
        m_tool = tool;
    }
    if (tool == ToolGrid::Text) {
        styleTextInput();
    }
}

// Takes back one thing per call, the most recent state first: a selection made, an arrow's
// caption, an open text field, and only then the last item.
void PainterWidget::undo()
{
    // Usually reached from Result after an area was chosen: selecting starts again and enterMode
    // drops the old area.
    if (m_previousMode == SelectArea) {
        enterMode(SelectArea);
        return;
    }
    // Ends the caption step and picks the arrow tool again. Text already typed is committed by
    // enterMode, and the arrow stays as an item.
    if (m_returnTool == ToolGrid::ArrowWithText) {
        enterMode(Draw);
        return;
    }
    if (m_tool == ToolGrid::Text && m_input->isVisible()) {
        setCursor(Qt::IBeamCursor);
        m_input->clear();
        m_input->hide();
        return;
    }
    if (m_items.isEmpty()) {
        return;
    }
    m_items.removeLast();
    update();
}

// Turns the typed text into an item by rendering the input field into a transparent pixmap. The
// field keeps its text, so callers must clear it afterwards or the next commit would add the same
// text again.
void PainterWidget::commitText()
{
    if (m_input->text().isEmpty()) {
        return;
    }
    QPixmap picture(m_input->size());
    picture.fill(Qt::transparent);
    const int flags = m_input->flags();
    // The underline belongs to editing, so it is switched off for the rendering and the old flags
    // are put back.
    m_input->setFlags(flags | LineInput::NoUnderline);
    m_input->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_input->setFlags(flags);
    setFocus(Qt::OtherFocusReason);
    m_items.append({m_input->pos(), picture});
    update();
}

// Gives the field the panel's colour and font, resizes it to suit and moves the keyboard focus
// into it.
void PainterWidget::styleTextInput()
{
    const QColor colour = m_panel->color();
    StyleFont font = m_panel->textFont();
    if (font.isNull()) {
        font = StyleFont(px(14), 0, 0);
    }
    m_input->resize(m_input->width(), font->height + px(10));
    QPalette palette = m_input->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        palette.setColor(QPalette::All, role, colour);
    }
    m_input->setPalette(palette);
    m_input->setTextColor(colour, font);
    QColor line = colour;
    line.setAlphaF(0.7f);
    m_input->setLineColor(line);
    QColor title = colour;
    title.setAlphaF(0.5f);
    m_input->setTitleColor(title);
    fitTextInput();
    // The window is activated first, since a field receives keys only in the active window.
    activateCanvasWindow();
    m_input->setFocus(Qt::OtherFocusReason);
}

void PainterWidget::fitTextInput()
{
    const StyleFont font = m_panel->textFont();
    const int advance = font.isNull() ? m_input->fontMetrics().horizontalAdvance(m_input->text())
                                      : font->metrics.horizontalAdvance(m_input->text());
    // Grows with the text but never below the size hint: with px(10) = 10, an advance of 150 and a
    // hint of 120 give 160.
    m_input->resize(std::max(m_input->sizeHint().width(), advance + px(10)), m_input->height());
}

void PainterWidget::activateCanvasWindow()
{
    window()->show();
    window()->raise();
    window()->activateWindow();
    // The tools window lies over the canvas's window: raised with it, it would hide the tools.
    if (m_ownPopup != nullptr && m_ownPopup->isVisible()) {
        m_ownPopup->raise();
    }
}

void PainterWidget::onButtonSelectAreaClicked()
{
    enterMode(SelectArea);
}

void PainterWidget::onButtonDrawClicked()
{
    enterMode(Draw);
}

void PainterWidget::onButtonAddTextClicked()
{
    enterMode(Text);
}

void PainterWidget::onButtonAddMaskClicked()
{
    enterMode(Mask);
}

void PainterWidget::onButtonUndoClicked()
{
    undo();
}

void PainterWidget::onButtonAcceptClicked()
{
    // Entering Result commits any open text, so a receiver of accepted() finds it in result().
    enterMode(Result);
    emit accepted();
}

void PainterWidget::onButtonCancelClicked()
{
    enterMode(Result);
    // When this hides the canvas, hideEvent empties the sheet, so the drawing is gone before
    // canceled() is emitted.
    close();
    emit canceled();
}

void PainterWidget::onDrawToolSelected()
{
    const int tool = m_panel->tool();
    if (tool != m_tool) {
        m_tool = tool;
        // Picking another tool by hand gives up the pending return to an earlier one, such as the
        // arrow.
        m_returnTool = -1;
    }
    setCursorForTool(tool);
    if (tool == ToolGrid::Text) {
        enterMode(Text);
        // Needed besides enterMode, which does nothing if Text is already active and skips the
        // styling when the panel already shows Text.
        styleTextInput();
    } else if (tool == ToolGrid::AreaMask) {
        // Read before the call, because enterMode returns at once when Mask is already active.
        m_blurFactor = m_panel->blurFactor();
        enterMode(Mask);
    } else {
        enterMode(Draw);
    }
    activateCanvasWindow();
}

void PainterWidget::onTextInputEdited()
{
    fitTextInput();
}

void PainterWidget::onTextInputEditFinished()
{
    if (m_input->isVisible()) {
        commitText();
        m_input->hide();
        m_input->clear();
    }
    // Pressing Return after an arrow's caption, even an empty one, leads back to drawing arrows.
    // selectTool then replaces m_returnTool, so this happens once per caption.
    if (m_returnTool == ToolGrid::ArrowWithText && m_mode != Draw) {
        enterMode(Draw);
    }
}

// Draws the current tool's shape from m_start to p, or nothing while either is unset. Strokes
// differ: each call adds a dab at p and a joint back to the previous point, and updates the
// stroke's bounds. With intoMask the dab is painted in the bitmap's set colour.
void PainterWidget::paintShape(QPainter& painter, const QPoint& p, bool intoMask)
{
    if (!isSet(m_start) || !isSet(p)) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen line(m_color, m_lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    switch (m_tool) {
    case ToolGrid::Pen:
    case ToolGrid::Eraser: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(intoMask ? QColor(Qt::color1) : m_color);
        const int r = m_penSize / 2;
        if (m_penShape == 0) {
            painter.drawEllipse(QPointF(p), r, r);
        } else {
            painter.drawRect(QRect(p.x() - r, p.y() - r, m_penSize, m_penSize));
        }
        const QPoint q = m_previous;
        // The first dab has no previous point to join. Excluding equal points also keeps length
        // from being zero in the divisions below.
        if (isSet(q) && q != p) {
            // True when x and y both grow or both shrink; it decides which pair of opposite
            // corners the joint connects.
            const bool falling = (p.x() > q.x() && p.y() > q.y()) || (p.x() < q.x() && p.y() < q.y());
            double a = r;
            double b = r;
            if (m_penShape == 0) {
                const double length = std::hypot(double(p.x() - q.x()), double(p.y() - q.y()));
                // The offset (a, b) lies across the direction of travel, r long. From (10, 10) to
                // (40, 50) with r = 5 the length is 50, so a = 5 * 40 / 50 = 4 and b = 3, and the
                // joint's corners at p are (44, 47) and (36, 53).
                a = r * std::abs(p.y() - q.y()) / length;
                b = r * std::abs(p.x() - q.x()) / length;
            }
            const QPolygonF joint = falling ? QPolygonF{{p.x() + a, p.y() - b},
                                                        {p.x() - a, p.y() + b},
                                                        {q.x() - a, q.y() + b},
                                                        {q.x() + a, q.y() - b}}
                                            : QPolygonF{{p.x() - a, p.y() - b},
                                                        {p.x() + a, p.y() + b},
                                                        {q.x() + a, q.y() + b},
                                                        {q.x() - a, q.y() - b}};
            painter.drawPolygon(joint);
        }
        m_previous = p;
        // For strokes the two points become the corners of the bounding box, which finishDrawing
        // crops to. Points (50, 50), (30, 60) and (70, 40) end with m_start (30, 40) and m_current
        // (70, 60).
        m_start = QPoint(std::min(m_start.x(), p.x()), std::min(m_start.y(), p.y()));
        m_current = QPoint(std::max(m_current.x(), p.x()), std::max(m_current.y(), p.y()));
        break;
    }
    case ToolGrid::Line:
        painter.setPen(line);
        painter.drawLine(m_start, p);
        break;
    case ToolGrid::ArrowWithText:
        // finishDrawing widens its crop by the same 0.15 of the length, so the two factors belong
        // together.
        paintArrow(painter, p, m_start, m_color, float(m_lineWidth), 0.15f);
        break;
    case ToolGrid::EmptyRectangle:
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(spanned(m_start, p));
        break;
    case ToolGrid::FilledRectangle:
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRect(spanned(m_start, p));
        break;
    default:
        break;
    }
}

void PainterWidget::paintPenSegment(const QPoint& p)
{
    // mousePressEvent creates the mask only for an opacity other than 1; an opaque stroke goes
    // straight into the layer.
    if (m_mask.isNull()) {
        QPainter painter(&m_layer);
        paintShape(painter, p, false);
    } else {
        {
            // The painter must be finished before the bitmap is used as a mask, hence the inner
            // block.
            QPainter painter(&m_mask);
            paintShape(painter, p, true);
        }
        // One fill through the mask: a translucent stroke has one opacity where it crosses itself.
        m_layer.fill(m_color);
        m_layer.setMask(m_mask);
    }
    update();
}

void PainterWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        undo();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    switch (m_mode) {
    case SelectArea:
        m_selection = QRect();
        m_start = point;
        m_current = QPoint();
        break;
    case Draw: {
        const int tool = m_panel->tool();
        if (tool != m_tool) {
            m_returnTool = m_tool;
            m_tool = tool;
        }
        // The settings are taken from the panel at the press and hold for the whole shape.
        m_color = m_panel->color();
        m_opacity = m_panel->opacity();
        m_penShape = m_panel->penShape();
        m_penSize = m_panel->penSize();
        m_lineWidth = m_panel->lineWidth();
        m_blurFactor = m_panel->blurFactor();
        m_start = point;
        // As large as the sheet, so mouse positions serve as layer positions without conversion.
        m_layer = QPixmap(m_base.size());
        m_layer.fill(Qt::transparent);
        m_mask = QBitmap();
        if (isStrokeTool(m_tool)) {
            // The stroke's bounds start as this one point, and clearing m_previous keeps the new
            // stroke from being joined to the last one.
            m_current = m_start;
            m_previous = QPoint();
            if (m_opacity != 1.0f) {
                m_mask = QBitmap(m_base.size());
                m_mask.clear();
            }
            paintPenSegment(point);
        } else {
            // Stays unset until the mouse has moved far enough, so a plain click leaves no shape.
            m_current = QPoint();
        }
        break;
    }
    case Text:
        // Text typed earlier and not yet committed moves along with the field to the new place.
        styleTextInput();
        m_input->move(point);
        m_input->show();
        m_input->setFocus(Qt::MouseFocusReason);
        break;
    case Mask:
        m_start = point;
        m_current = QPoint();
        break;
    default:
        break;
    }
}

void PainterWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mode == Result || m_mode == Overview) {
        return;
    }
    const QPoint point = event->position().toPoint();
    const bool strokes = m_mode == Draw && isStrokeTool(m_tool);
    if (strokes) {
        // Both are set by the press and cleared by the release, so moves without a button draw
        // nothing.
        if (isSet(m_start) && !m_layer.isNull()) {
            paintPenSegment(point);
        }
    } else if (isSet(m_start) && (point - m_start).manhattanLength() > QApplication::startDragDistance()) {
        m_current = point;
        update();
    }
    if (!hasBar()) {
        return;
    }
    // The bar appears within px(10) of the top but leaves only below its full height, so it does
    // not flicker at one boundary.
    if (m_barShown && point.y() > m_barHeight) {
        slideBar(false);
        setCursor(m_savedCursor);
    } else if (!m_barShown && point.y() <= px(10)) {
        slideBar(true);
        // The tool's cursor is saved before the arrow replaces it, and restored when the bar
        // leaves.
        m_savedCursor = cursor();
        setCursor(Qt::ArrowCursor);
    }
}

void PainterWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_mode == Draw) {
        if (isSet(m_start) && isSet(m_current) && !m_layer.isNull()) {
            // During the drag paintEvent drew the shape directly on the widget; now it goes into
            // the layer to become an item. Strokes are already there.
            if (!isStrokeTool(m_tool)) {
                QPainter painter(&m_layer);
                paintShape(painter, point, false);
            }
            finishDrawing();
        }
        // Runs after a click without a drag as well, so no half-begun shape is left behind.
        m_layer = QPixmap();
        m_mask = QBitmap();
        m_start = m_current = QPoint();
        update();
    } else if (m_mode == Mask) {
        if (isSet(m_start) && isSet(m_current)) {
            finishMask();
        }
    } else if (m_mode == SelectArea && isSet(m_start) && isSet(m_current)) {
        m_selection = spanned(m_start, m_current).translated(pos());
        // SelectArea becomes the previous mode, which lets undo() return to selecting.
        enterMode(Result);
    }
}

// Cuts the drawn part out of the layer and stores it as an item. After an arrow it goes on to Text
// mode and opens the input field at the arrow's end for a caption.
void PainterWidget::finishDrawing()
{
    QRect area = spanned(m_start, m_current);
    int margin = m_lineWidth;
    if (isStrokeTool(m_tool)) {
        margin = m_penSize / 2;
    } else if (m_tool == ToolGrid::ArrowWithText) {
        const QPoint d = m_current - m_start;
        // From (100, 100) to (400, 500) the length is 500, so a line width of 4 gives a margin of
        // 75 + 4 = 79.
        margin = int(double(int(std::hypot(double(d.x()), double(d.y())))) * 0.15 + m_lineWidth);
    }
    area.adjust(-margin, -margin, margin, margin);
    // QPixmap::copy crops to the layer, so a negative corner would leave the item's position off
    // from its pixels.
    if (area.left() < 0) {
        area.setLeft(0);
    }
    if (area.top() < 0) {
        area.setTop(0);
    }
    m_items.append({area.topLeft(), m_layer.copy(area)});
    if (m_tool != ToolGrid::ArrowWithText) {
        return;
    }
    const QPoint start = m_start;
    const QPoint current = m_current;
    m_tool = ToolGrid::ArrowWithText;
    enterMode(Text);
    // Set after enterMode, which may have changed it; this is what later brings the arrow tool
    // back.
    m_returnTool = ToolGrid::ArrowWithText;
    styleTextInput();
    // The caption goes beyond the arrow's end: below it when the arrow points down, above it
    // otherwise. An end at y = 80 reached from y = 200, with a field 30 high, gives 50.
    const int y = start.y() < current.y() ? current.y() : current.y() - m_input->height();
    m_input->move(current.x() - m_input->width() / 2, y);
    m_input->show();
    m_input->setFocus(Qt::OtherFocusReason);
}

void PainterWidget::finishMask()
{
    // Computed here for its half width and to skip a factor of zero; gaussianBlur builds the same
    // kernel again from the same sigma.
    const GaussianKernel kernel = gaussianKernel(m_blurFactor * 7.0f);
    if (!kernel.weights.isEmpty()) {
        const int d = kernel.half;
        // gaussianBlur leaves a border of d pixels unblurred, so the region is grown by d to blur
        // the chosen area right up to its edges.
        const QRect region = spanned(m_start, m_current).adjusted(-d, -d, d, d);
        // The ring beyond the sheet repeats its edge, so an area at the edge is blurred to it.
        const QImage blurred = gaussianBlur(clampedCopy(m_base.toImage(), region), m_blurFactor * 7.0f);
        // Drops the repeated pixels beyond the sheet. With d = 3 and an area starting at x = 1,
        // the region starts at -2 and the kept part at 0, which is column 2 of the blurred image.
        const QRect kept = region & m_base.rect();
        m_items.append(
            {kept.topLeft(), QPixmap::fromImage(blurred.copy(kept.translated(-region.topLeft())))});
    }
    m_start = m_current = QPoint();
    update();
}

void PainterWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    CVWidget::keyPressEvent(event);
}

void PainterWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_base);
    if (hasBar() && m_barShown) {
        // The offset is zero or negative, so the strip grows from px(10) to the full height as the
        // bar slides in.
        painter.fillRect(QRect(0, 0, width(), m_barOffset.value() + m_barHeight), QColor(0, 0, 0, 160));
    }
    for (const CanvasItem& item : std::as_const(m_items)) {
        painter.drawPixmap(item.position, item.image);
    }
    switch (m_mode) {
    case Result:
        if (!m_selection.isNull()) {
            const QRect s = m_selection;
            const QColor veil(255, 255, 255, 32);
            // The four strips around the selection do not overlap, so the translucent veil is
            // equally strong everywhere. QRect's bottom() and right() are the last pixels inside,
            // hence the + 1.
            painter.fillRect(QRect(0, 0, width(), s.top()), veil);
            painter.fillRect(QRect(0, s.bottom() + 1, width(), height() - s.bottom() - 1), veil);
            painter.fillRect(QRect(0, s.top(), s.left(), s.height()), veil);
            painter.fillRect(QRect(s.right() + 1, s.top(), width() - s.right() - 1, s.height()), veil);
            painter.setPen(QColor(128, 128, 128, 224));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(s);
        }
        break;
    case Overview:
        painter.fillRect(rect(), QColor(255, 255, 255, 16));
        break;
    case SelectArea:
    case Mask:
        if (isSet(m_start) && isSet(m_current)) {
            painter.setPen(Qt::gray);
            painter.setBrush(guiStyle().color(ColorSlot::ChoiceItem).color());
            painter.drawRect(spanned(m_start, m_current));
        }
        break;
    case Draw:
        // Both are checked because m_tool can differ from the panel's tool until the next press.
        if (!isStrokeTool(m_panel->tool()) && !isStrokeTool(m_tool)) {
            painter.save();
            paintShape(painter, m_current, false);
            painter.restore();
        }
        break;
    default:
        break;
    }
    // Holds the stroke in progress, which lies above the finished items.
    if (!m_layer.isNull()) {
        painter.drawPixmap(0, 0, m_layer);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(guiStyle().color(ColorSlot::Accent).color(), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines one pixel past the rectangle, so it is
    // shrunk to stay visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PainterWidget::slideBar(bool in)
{
    if (!hasBar() || in == m_barShown) {
        return;
    }
    m_barShown = in;
    // Starts from the current offset, so a slide reversed halfway does not jump.
    m_barOffset.animate(m_barOffset.value(), in ? 0 : px(10) - m_barHeight, BarSlideMs);
}

void PainterWidget::layoutBar()
{
    if (!hasBar()) {
        return;
    }
    const int y = px(8) + m_barOffset.value();
    int x = px(16);
    for (int i = SelectAreaButton; i <= UndoButton; ++i) {
        FlatButton* button = m_buttons.at(size_t(i));
        button->move(x, y);
        x = button->geometry().right() + px(16);
    }
    FlatButton* cancel = m_buttons.at(CancelButton);
    // Cancel is placed first, as Accept is positioned from its left edge.
    cancel->move(width() - px(16) - cancel->width(), y);
    FlatButton* accept = m_buttons.at(AcceptButton);
    accept->move(cancel->x() - px(16) - accept->width(), y);
}

// Lays the background unscaled at the top left of a white sheet of the widget's size. m_background
// itself stays whole, so parts cut off by a small widget return when it grows.
void PainterWidget::rebuildBase()
{
    QPixmap base(size());
    base.fill(Qt::white);
    if (!m_background.isNull()) {
        QPainter painter(&base);
        painter.drawPixmap(0, 0, m_background);
    }
    m_base = base;
    update();
}

void PainterWidget::showEvent(QShowEvent* event)
{
    CVWidget::showEvent(event);
    if (hasBar() && !m_barShown) {
        slideBar(true);
    }
}

void PainterWidget::hideEvent(QHideEvent* event)
{
    CVWidget::hideEvent(event);
    // Hiding discards the drawing, so result() has to be read before the canvas is hidden.
    setPixmap(QPixmap());
    if (m_ownPopup != nullptr) {
        // Comes after setPixmap, which on a canvas without a bar may enter Draw and show the popup
        // again.
        m_ownPopup->hide();
    }
}

void PainterWidget::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    // Accept and Cancel hang on the right edge, so they move with the width. Items keep their
    // positions.
    layoutBar();
    rebuildBase();
}

} // namespace cvd::gui
