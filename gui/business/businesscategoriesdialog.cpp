#include "gui/business/businesscategoriesdialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "gui/business/businesscategoriesdelegate.h"
#include "gui/business/businesscategoriesproxymodel.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchablelist.h"
#include "models/modelbusinesscategories.h"

namespace cvd::gui {

namespace {

base::BusinessCategoryList categoriesOf(base::Context* context)
{
    return context != nullptr ? context->model()->businessCategories() : base::BusinessCategoryList();
}

} // namespace

BusinessCategoriesDialog::BusinessCategoriesDialog()
    : ContextDialog(tr("Business Specializations"), QString(), QString(),
                    makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_model(new ModelBusinessCategories(categoriesOf(context())))
    , m_proxy(new BusinessCategoriesProxyModel(this))
    , m_list(new SearchableList(m_proxy, px(54), this))
{
    m_model->setParent(this);
    m_proxy->setSourceModel(m_model);
    m_list->listView()->setAccessibleName(tr("Specializations"));
    m_list->setEmptyText(tr("No business categories found"));
    m_list->setModel(m_proxy);
    m_list->setItemDelegate(new BusinessCategoriesDelegate(this));
    connect(m_list->listView(), &QAbstractItemView::clicked, this,
            &BusinessCategoriesDialog::onCategoryItemClicked);
    setFocusProxy(m_list);
}

BusinessCategoriesDialog::~BusinessCategoriesDialog() = default;

void BusinessCategoriesDialog::layoutContent()
{
    m_list->setGeometry(0, 0, width(), height());
}

void BusinessCategoriesDialog::onCategoryItemClicked(const QModelIndex& index)
{
    if (!testAttribute(Qt::WA_UnderMouse) || index.row() < 0 || index.column() < 0 ||
        index.model() == nullptr) {
        return;
    }
    emit categorySelected(index.data(ModelBusinessCategories::IdRole).toULongLong());
    finish();
}

} // namespace cvd::gui
