#pragma once

#include "gui/style/stylepixmap.h"
#include "gui/widgets/textbutton.h"

#include <QModelIndex>
#include <QPointer>

class QAbstractItemDelegate;
class QAbstractItemModel;

namespace cvd::gui {

class PopupList;

// A text button showing the current row of a model, with an optional icon and a drop-down arrow;
// a click opens a popup list of the model's rows.
class ComboBox : public TextButton
{
    Q_OBJECT

public:
    ComboBox(QWidget* parent, const StyleColor& textColor, const StyleColor& inactiveTextColor,
             const StyleFont& font, QAbstractItemDelegate* delegate, bool whiteArrow);
    ~ComboBox() override;

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }
    // Takes the popup; the one it had goes.
    void setPopup(PopupList* popup);
    PopupList* popup() const { return m_popup; }
    void setCurrentIndex(const QModelIndex& index);
    const QModelIndex& currentIndex() const { return m_current; }
    void setIcon(const StylePixmap& icon);
    const StylePixmap& icon() const { return m_icon; }

    QRect textRect() const override;
    QSize sizeHint() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::ComboBox; }

public slots:
    void showPopup();
    void hidePopup(bool animated);

signals:
    void selectionChanged(const QModelIndex& selectedIndex);

protected:
    // The icon shown for a row; null keeps the current one.
    virtual const StylePixmap* iconFor(const QModelIndex& index);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onPopupClicked(const QModelIndex& index);
    void preparePopup();

    int m_iconPadding;
    bool m_whiteArrow;
    StylePixmap m_icon;
    QPointer<PopupList> m_popup;
    QPointer<QAbstractItemModel> m_model;
    QModelIndex m_current;
};

} // namespace cvd::gui
