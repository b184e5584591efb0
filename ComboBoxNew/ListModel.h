#pragma once

// Inside the unit only. The model of a list box: reads the list store and tells the views about
// changes. Outside an update every edit is one row signal; inside one, nothing is signalled until
// the outermost EndUpdate, which resets the model once if anything changed.

#include "ComboBoxNew/ListStore.h"

#include <QAbstractListModel>

#include <memory>

namespace ComboBoxNew {

class ListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    ListModel(bool checkable, QObject *parent);

    // What QAbstractListModel::index gives, without its two virtual calls.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The store with every pending item placed. Only the operations below write it.
    const ListStore &store() const;

    bool checkable() const { return m_checkable; }
    bool notifying() const { return m_notifying; }
    bool updating() const { return m_depth > 0; }

    void beginUpdate();
    void endUpdate();

    void addObject(const QString &text, ItemObject object);
    void assign(const ListBatchData &batch);
    void removeRow(int i);
    void clear();
    void setSorted(bool sorted);
    void setCurrent(int index);
    void setChecked(int i, bool checked);
    // Checks exactly the items whose object wanted holds; with hiddenToo also the hidden ones.
    void setCheckedObjects(const ObjectCounter &wanted, bool hiddenToo);

    // The filter engine's moves, each in one update bracket: one reset when anything moved.
    template <class Pass>
    void filterItems(const Pass &pass, FilterKnown known = {});
    void restoreHidden();
    void unhideFront(size_t count);  // see ListStore::unhideFront
    void showOnly(ObjectCounter &wanted);  // every hidden item back, then keep only wanted
    void dropHidden();                     // hidden items are forgotten, not given back

signals:
    void userChecked(int row);
    // After every notification, and at the end of an update in which the selection was
    // written: the list box puts its selection back from the store.
    void refreshed();

private:
    void notified();

    std::unique_ptr<ListStore> m_store;
    bool m_checkable;
    bool m_notifying = false;
    bool m_changed = false;
    bool m_selectionWritten = false;  // inside an update: the view learns it at the end
    int m_depth = 0;
    int m_reportedRows = 0;  // rows as last signalled, so views never see a half-made change
};

template <class Pass>
void ListModel::filterItems(const Pass &pass, FilterKnown known)
{
    beginUpdate();
    if (m_store->filterMove(pass, known))
        m_changed = true;
    endUpdate();
}

} // namespace ComboBoxNew
