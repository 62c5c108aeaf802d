#include "gui/widgets/searchablelist.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/searchfield.h"
#include "search/isearchable.h"

#include <QSortFilterProxyModel>

namespace cvd::gui {

namespace {

constexpr int MinimumRows = 4;

} // namespace

SearchableList::SearchableList(search::ISearchable* searcher, int rowHeight, QWidget* parent)
    : CVWidget(parent)
    , m_searcher(searcher)
    , m_rowHeight(rowHeight)
    , m_searchField(new SearchField(this, guiStyle().icon(IconSlot::Search), Qt::black,
                                    guiStyle().color(ColorSlot::InputPlaceholder).color(),
                                    guiStyle().color(ColorSlot::InputFrame).color()))
    , m_listView(
          new ListView(this, ListView::HandCursor | ListView::FadeBarOnLeave | ListView::BottomLineUntilEnd))
{
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    m_listView->adjustSize();
    if (m_searcher != nullptr) {
        m_searcher->search(QString());
    }
    connect(m_listView, &QAbstractItemView::clicked, this, &SearchableList::onItemClicked);
    connect(m_listView, &QAbstractItemView::clicked, this, &SearchableList::itemClicked);
    connect(m_searchField, &SearchField::queryChanged, this, [this](const QString& query) {
        if (m_searcher != nullptr) {
            m_searcher->search(query);
        }
    });
}

void SearchableList::setModel(QAbstractItemModel* model)
{
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model)) {
        connect(m_searchField, &SearchField::queryChanged, proxy,
                &QSortFilterProxyModel::setFilterFixedString);
    }
    m_listView->setModel(model);
}

void SearchableList::setItemDelegate(QAbstractItemDelegate* delegate)
{
    delegate->setParent(m_listView);
    m_listView->setItemDelegate(delegate);
}

void SearchableList::setSearchVisible(bool visible)
{
    m_searchField->setEnabled(visible);
    m_searchField->setVisible(visible);
    layoutChildren();
}

void SearchableList::setEmptyText(const QString& text)
{
    m_listView->setEmptyText(text);
}

void SearchableList::updateView()
{
    m_listView->viewport()->update();
}

int SearchableList::searchHeight() const
{
    return m_searchField->isEnabled() ? guiStyle().metric(Metric::SearchableListSearchHeight) +
                                            guiStyle().metric(Metric::SearchableListSpacing)
                                      : 0;
}

int SearchableList::heightForRows(int n) const
{
    return n * m_rowHeight + searchHeight();
}

int SearchableList::preferredHeight() const
{
    const QAbstractItemModel* model = m_listView->model();
    const int rows = model != nullptr ? qMax(model->rowCount(QModelIndex()), MinimumRows) : MinimumRows;
    return rows * m_rowHeight + searchHeight();
}

void SearchableList::onItemClicked(const QModelIndex&) {}

void SearchableList::resizeEvent(QResizeEvent*)
{
    layoutChildren();
}

void SearchableList::layoutChildren()
{
    if (!m_searchField->isEnabled()) {
        m_listView->setGeometry(0, 0, width(), height());
        return;
    }
    const int spacing = guiStyle().metric(Metric::SearchableListSpacing);
    m_searchField->setGeometry(0, 0, width(), guiStyle().metric(Metric::SearchableListSearchHeight));
    const QRect field = m_searchField->geometry();
    m_listView->setGeometry(field.left(), field.y() + field.height() - 1 + spacing, width(),
                            height() - field.height() - spacing);
}

} // namespace cvd::gui
