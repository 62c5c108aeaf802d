#pragma once

#include <QSortFilterProxyModel>
#include <QString>

#include <memory>

namespace cvd::base {
class Context;
}

namespace cvd {

class ModelOverallSearch;

// The overall search as the chats page shows it: the chats whose names hold the typed text,
// then the sections in their order, people who already have a listed chat left out.
class ModelOverallSearchProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    ModelOverallSearchProxy(base::Context* context, QObject* parent = nullptr);
    ~ModelOverallSearchProxy() override;

    ModelOverallSearch* source() const { return m_source.get(); }
    // Searches the text and filters the chats by it; the same text again does nothing.
    void setFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    std::unique_ptr<ModelOverallSearch> m_source;
    QString m_filterText;
};

} // namespace cvd
