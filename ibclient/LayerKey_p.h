#pragma once

// Included only by this layer's own sources.

namespace ibclient {

// Opens the members that Database and Transaction keep for the layer's other classes (their
// handles, the open results): only code that includes this header can make one.
class LayerKey {
public:
    LayerKey() = default;
};

} // namespace ibclient
