#pragma once

#include "base/objects/baseorgcategory.h"
#include "gui/widgets/dialog.h"
#include "models/modelorganizationcategories.h"

#include <QList>
#include <QSharedPointer>

class QModelIndex;

namespace cvd::gui {

class SearchableList;

// Picks one organization category of a given list; a click tells its id and closes.
class OrgCategoriesDialog : public Dialog
{
    Q_OBJECT

public:
    explicit OrgCategoriesDialog(const QList<QSharedPointer<base::BaseOrgCategory>>& categories);

    SearchableList* list() const { return m_list; }

    int contentHeight() const override;
    void layoutContent() override;

signals:
    // The whole id: category ids are 64-bit.
    void selected(qint64 id);

private:
    void onItemClicked(const QModelIndex& index);

    ModelOrganizationCategories m_model;
    SearchableList* m_list;
};

} // namespace cvd::gui
