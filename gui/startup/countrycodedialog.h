#pragma once

#include "gui/widgets/dialog.h"

#include <QModelIndex>

class QSortFilterProxyModel;

namespace cvd::gui {

class ListView;
class SearchField;

// The country picker of the phone page: the built-in countries by name, filtered by a part of the
// name; a click reports the country's calling code and closes the picker.
class CountryCodeDialog : public Dialog
{
    Q_OBJECT

public:
    CountryCodeDialog();

    SearchField* searchField() const { return m_search; }
    ListView* listView() const { return m_list; }

    void layoutContent() override;

signals:
    void countryCodeSelected(const QString& code);

public slots:
    void onCountryClicked(const QModelIndex& index);

private:
    SearchField* m_search;
    ListView* m_list;
    QSortFilterProxyModel* m_proxy;
};

} // namespace cvd::gui
