// Names: this layer's own, in Qt's style.
#pragma once

#include "Exception.h"

namespace ibclient {

// The client library could not be loaded, or lacks an entry point we need.
class ClientLibraryError : public Exception {
public:
    using Exception::Exception;
};

} // namespace ibclient
