#pragma once

#include "ComboBoxNew/comboboxnew_export.h"

#include <QStringList>

#include <memory>

namespace ComboBoxNew {

class TListBatchPrivate;

/// A batch of texts prepared once for the list boxes: sorted in their collation and kept in the
/// form the lists keep them, so that filling a list from it again is a copy, without sorting or
/// converting. Whoever owns the texts keeps it with them. Copies share the prepared data.
///
/// inBackground() starts the preparation on a worker thread and returns at once; the first use
/// of the prepared texts (size(), TListBox::Refill) waits for it, so a list filled too early is
/// filled from the same result.
class COMBOBOXNEW_EXPORT TListBatch
{
public:
    TListBatch();  ///< An empty batch, ready at once.
    /// The texts prepared here and now, on the calling thread.
    explicit TListBatch(const QStringList &texts);
    ~TListBatch();  ///< The prepared data goes with the last copy that shares it.
    TListBatch(const TListBatch &);             ///< Shares the other batch's data.
    TListBatch &operator=(const TListBatch &);  ///< Shares the other batch's data.

    /// The texts prepared on a worker thread; returns at once.
    static TListBatch inBackground(const QStringList &texts);

    qsizetype size() const;  ///< The number of texts; waits for the preparation if it still runs.
    bool isReady() const;    ///< The preparation has finished; nothing will wait for it.

private:
    friend class TListBatchPrivate;
    std::shared_ptr<const TListBatchPrivate> d;
};

} // namespace ComboBoxNew
