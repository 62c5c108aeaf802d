#pragma once

#include "gui/widgets/contextdialog.h"

class QModelIndex;

namespace cvd {
class ModelBusinessCategories;
}

namespace cvd::gui {

class BusinessCategoriesProxyModel;
class SearchableList;

// Picks one of the context's business categories from a list searched by name; the list is
// the context's as it was when the dialog was made. A click tells the id and closes.
class BusinessCategoriesDialog : public ContextDialog
{
    Q_OBJECT

public:
    BusinessCategoriesDialog();
    ~BusinessCategoriesDialog() override;

    SearchableList* list() const { return m_list; }
    BusinessCategoriesProxyModel* proxy() const { return m_proxy; }

    void layoutContent() override;

signals:
    void categorySelected(qulonglong id);

public slots:
    void onCategoryItemClicked(const QModelIndex& index);

private:
    ModelBusinessCategories* m_model;
    BusinessCategoriesProxyModel* m_proxy;
    SearchableList* m_list;
};

} // namespace cvd::gui
