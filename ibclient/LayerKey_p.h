#pragma once

// Included only by this layer's own sources.

namespace ibclient {

// A passkey: the members of Database and Transaction that take one (their handles, the open
// results, the count of what was made on them) are for the layer's own classes. Its constructor
// is private and its friends are the classes that call those members, so code outside the layer
// cannot make one, even when it includes this header (tests/ibclient/compile-check/ shows it).
class LayerKey {
    friend class Query;
    friend class Transaction;

    LayerKey() = default;
};

} // namespace ibclient
