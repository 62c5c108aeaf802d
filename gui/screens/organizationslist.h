#pragma once

#include "gui/widgets/searchablelist.h"

namespace cvd::gui {

class OrganizationDelegate;

// The account's organizations and those a search finds, as a list that can mark the current one.
class OrganizationsList : public SearchableList
{
    Q_OBJECT

public:
    OrganizationsList(QAbstractItemModel* model, search::ISearchable* searchable, QWidget* parent);

    // Selects and shows the organization's row; 0 clears the selection.
    void setCurrentOrganization(int organizationId);
    int currentOrganization() const { return m_currentOrganization; }

private:
    OrganizationDelegate* m_delegate;
    int m_currentOrganization = 0;
};

} // namespace cvd::gui
