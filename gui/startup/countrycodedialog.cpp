/*
 * Shows a searchable list of countries and reports the calling code of the one clicked. Typed text
 * goes straight from the search field to a proxy model, which filters and sorts by country name
 * and leaves the shared countries model as it is.
 */
#include "gui/startup/countrycodedialog.h"

#include "gui/delegates/countrycodedelegate.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchfield.h"
#include "models/countriesmodel.h"

#include <QSortFilterProxyModel>

namespace cvd::gui {

namespace {

constexpr int SearchHeight = 35;
constexpr int ListGap = 16;

} // namespace

CountryCodeDialog::CountryCodeDialog()
    : Dialog(tr("Country Code"), QString(), tr("Close"), makeDialogStyle(guiStyle(), 300, 600, 30, 30))
    , m_search(new SearchField(this, guiStyle().icon(IconSlot::Search), Qt::black,
                               guiStyle().color(ColorSlot::InputPlaceholder).color(),
                               guiStyle().color(ColorSlot::InputFrame).color()))
    , m_list(new ListView(this, ListView::HandCursor | ListView::FadeBarOnLeave))
    , m_proxy(new QSortFilterProxyModel(m_list))
{
    m_search->setIconVisible(true);
    m_search->setAccessibleName(tr("Search"));
    m_proxy->setSourceModel(CountriesModel::instance());
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setSortRole(CountriesModel::CountryNameRole);
    m_proxy->setFilterRole(CountriesModel::CountryNameRole);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Dynamic sorting takes effect once a sort column is chosen, so without this call the rows
    // would keep the source order.
    m_proxy->sort(0, Qt::AscendingOrder);
    // A view doesn't own its delegate; the list as parent deletes it.
    m_list->setItemDelegate(new CountryCodeDelegate(m_list));
    m_list->setModel(m_proxy);
    m_list->setAccessibleName(tr("Countries"));
    connect(m_list, &QAbstractItemView::clicked, this, &CountryCodeDialog::onCountryClicked);
    // The typed text is matched as text, never as a pattern.
    connect(m_search, &SearchField::queryChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    setFocusProxy(m_search);
}

void CountryCodeDialog::onCountryClicked(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    // The code is read and reported before the dialog finishes, while the index is still valid.
    emit countryCodeSelected(index.data(CountriesModel::CallingCodeRole).toString());
    finish();
}

void CountryCodeDialog::layoutContent()
{
    const int w = contentWidth();
    m_search->setGeometry(0, 0, w, px(SearchHeight));
    // bottom() is the last row inside the field, hence the + 1. Unscaled, the field covers 0 to 34
    // and the list starts at 34 + 1 + 16 = 51; a height of 600 leaves it 600 - 16 - 35 = 549.
    m_list->setGeometry(0, m_search->geometry().bottom() + 1 + px(ListGap), w,
                        height() - px(ListGap) - m_search->height());
}

} // namespace cvd::gui
