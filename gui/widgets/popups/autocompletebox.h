#pragma once

#include "gui/widgets/lineinput.h"

#include <QPointer>

class QAbstractItemDelegate;
class QModelIndex;
class QSortFilterProxyModel;

namespace cvd::search {
class ISearchable;
}

namespace cvd::gui {

class PopupList;

// A line input with a popup of suggestions under it: rows of a model filtered here, or rows an
// outside search puts into the model as the user types.
class AutoCompleteBox : public LineInput
{
    Q_OBJECT

public:
    enum MatchMode
    {
        FixedString = 0,
        Prefix = 1,
    };

    // popupWidth 0: the box's width, at most the popup's default width.
    AutoCompleteBox(QWidget* parent, const QString& title, int maxLength, const StyleFont& textFont,
                    const StyleFont& titleFont, int flags, int inputKind, int popupWidth,
                    QAbstractItemDelegate* delegate);
    ~AutoCompleteBox() override;

    // Without a searchable the model is filtered here by the typed text.
    void setModel(QObject* model, search::ISearchable* searchable);
    void setFilterRole(int role) { m_filterRole = role; }
    void setSortRole(int role) { m_sortRole = role; }
    void setMatchMode(int mode) { m_matchMode = mode; }
    PopupList* popup() const { return m_popup; }
    QSortFilterProxyModel* proxy() const { return m_proxy; }

public slots:
    void showPopup();
    void hidePopup(bool animated);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void onPopupClicked(const QModelIndex& index);
    int popupWidthFor() const;

    int m_popupWidth;
    QPointer<PopupList> m_popup;
    search::ISearchable* m_searchable = nullptr;
    QPointer<QObject> m_sourceModel;
    QSortFilterProxyModel* m_proxy = nullptr;
    int m_filterRole = Qt::DisplayRole;
    int m_sortRole = Qt::DisplayRole;
    int m_matchMode = FixedString;
    bool m_suppressRefresh = false;
};

} // namespace cvd::gui
