#pragma once

#include <QListView>

namespace cvd::gui {

class ScrollBar;

// The program's list: no frame and no Qt scroll bars but the overlay bar, pixel scrolling,
// optional hover selection and hand cursor over rows, optional separator lines, and a placeholder
// text while the model has no rows. A change of a shown row's description is told to a reader.
// Rows of uniform size keep their places while only their order or content changes: no row is
// read again until rows come or go, the model or the size changes. The keyboard's row is the
// current one only while the list has the focus, so that no row is told focused without it; the
// focus coming back finds it again.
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

    void setModel(QAbstractItemModel* model) override;
    void setRootIndex(const QModelIndex& index) override;
    void reset() override;
    void doItemsLayout() override;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Return, Enter and Space press and click the current row.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasRows() const;

    QString m_emptyText;
    quint32 m_flags;
    ScrollBar* m_bar;
    // What the last layout of uniform rows was made for; -1 rows while none holds.
    int m_laidOutRows = -1;
    QSize m_laidOutSize;
    // The keyboard's row while the focus is elsewhere.
    QPersistentModelIndex m_keyboardRow;
};

} // namespace cvd::gui
