#pragma once

// Inside the unit only. What a batch shares among its copies: the prepared texts, or the promise
// of them while a worker thread still prepares them.

#include "ComboBoxNew/TListBatch.h"

#include <future>
#include <memory>

namespace ComboBoxNew {

struct ListBatchData;

class TListBatchPrivate
{
public:
    using Prepared = std::shared_ptr<const ListBatchData>;

    explicit TListBatchPrivate(std::shared_future<Prepared> prepared)
        : prepared(std::move(prepared))
    {
    }

    static const TListBatchPrivate *get(const TListBatch *batch) { return batch->d.get(); }

    // The prepared texts, waiting for the preparation if it still runs. Their form is the list
    // boxes' own business.
    const ListBatchData &data() const { return *prepared.get(); }

    const std::shared_future<Prepared> prepared;
};

} // namespace ComboBoxNew
