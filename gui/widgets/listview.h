#pragma once

#include <QListView>

namespace cvd::gui {

class ScrollBar;

// The program's list: no frame and no Qt scroll bars but the overlay bar, pixel scrolling,
// optional hover selection and hand cursor over rows, optional separator lines, and a placeholder
// text while the model has no rows. A change of a shown row's description is told to a reader.
class ListView : public QListView
{
    Q_OBJECT

public:
    enum Flag : quint32
    {
        HandCursor = 0x1,
        FadeBarOnLeave = 0x2,
        TopLineWhenScrolled = 0x4,
        BottomLineUntilEnd = 0x8,
        TopLine = 0x10,
        BottomLine = 0x20,
        HoverSelects = 0x40,
    };

    explicit ListView(QWidget* parent = nullptr, quint32 flags = 0);

    const QString& emptyText() const { return m_emptyText; }
    void setEmptyText(const QString& text);
    ScrollBar* overlayBar() const { return m_bar; }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Return, Enter and Space press and click the current row.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasRows() const;

    QString m_emptyText;
    quint32 m_flags;
    ScrollBar* m_bar;
};

} // namespace cvd::gui
