#pragma once

#include <QStringList>

#include <future>
#include <memory>

namespace ComboBoxNew {

struct ListBatchData;

// A batch of texts prepared once for the list boxes: sorted in their collation and kept in the
// form the lists keep them, so that filling a list from it again is a copy, without sorting or
// converting. Whoever owns the texts keeps it with them. Copies share the prepared data.
//
// inBackground() starts the preparation on a worker thread and returns at once; the first
// data() waits for it, so a list filled too early is filled from the same result.
class TListBatch
{
public:
    TListBatch();
    explicit TListBatch(const QStringList &texts);
    ~TListBatch();
    TListBatch(const TListBatch &);
    TListBatch &operator=(const TListBatch &);

    static TListBatch inBackground(const QStringList &texts);

    qsizetype size() const;
    bool isReady() const;
    const ListBatchData &data() const;

private:
    std::shared_future<std::shared_ptr<const ListBatchData>> m_data;
};

} // namespace ComboBoxNew
