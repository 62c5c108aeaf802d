/*
 * Shows the given organization categories in a list without a search field. A click on a row goes
 * from the list to onItemClicked(), which sends the category's id out through selected() and then
 * closes the dialog. The rows come from a model the dialog holds by value, and the list is given a
 * pointer to it.
 */
#include "gui/creation/orgcategoriesdialog.h"

#include "gui/delegates/orgcategorydelegate.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchablelist.h"

namespace cvd::gui {

namespace {

constexpr int RowHeight = 40;

} // namespace

OrgCategoriesDialog::OrgCategoriesDialog(const QList<QSharedPointer<base::BaseOrgCategory>>& categories)
    : Dialog(tr("Select Category"), QString(), QString(), makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_model(categories)
    , m_list(new SearchableList(nullptr, px(RowHeight), this))
{
    m_list->setSearchVisible(false);
    m_list->setItemDelegate(new OrgCategoryDelegate(this));
    m_list->setModel(&m_model);
    m_list->listView()->setAccessibleName(tr("Categories"));
    connect(m_list, &SearchableList::itemClicked, this, &OrgCategoriesDialog::onItemClicked);
    setFocusProxy(m_list);
}

int OrgCategoriesDialog::contentHeight() const
{
    return m_list->preferredHeight();
}

void OrgCategoriesDialog::layoutContent()
{
    m_list->setGeometry(0, 0, width(), height());
}

void OrgCategoriesDialog::onItemClicked(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    // The id goes out before finish(), so directly connected receivers run while the dialog has
    // not yet been told to close.
    emit selected(index.data(ModelOrganizationCategories::CategoryIdRole).toLongLong());
    finish();
}

} // namespace cvd::gui
