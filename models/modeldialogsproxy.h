#pragma once

#include <QSortFilterProxyModel>

#include <memory>

namespace cvd::base {
class Context;
}

namespace cvd {

class ModelDialogs;

// The listed conversations of a category, newest last message first. In chooser mode (a
// forward or share-contact chooser is open) the bookmarks are offered too, always first.
class ModelDialogsProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    ModelDialogsProxy(base::Context* context, qint32 category, QObject* parent = nullptr);
    ~ModelDialogsProxy() override;

    ModelDialogs* source() const { return m_source.get(); }
    // The source index of a history's dialogs index.
    QModelIndex sourceIndex(int row) const;
    bool chooserMode() const { return m_chooserMode; }
    void setChooserMode(bool chooserMode);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool m_chooserMode = false;
    std::unique_ptr<ModelDialogs> m_source;
};

} // namespace cvd
