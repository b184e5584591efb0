// Names: every name here is this layer's own, in Qt's style (the handle types are the client
// library's, from ibase.h).
#pragma once

#include <ibase.h>

namespace ibclient {

// Each ends one kind of client handle and ignores the outcome: they run when the owner is
// released, when there is nobody left to report an error to. None of them throws.
struct DetachQuietly {
    void operator()(isc_db_handle *handle) const noexcept;
};
struct RollBackQuietly {
    void operator()(isc_tr_handle *handle) const noexcept;
};
struct DropQuietly {
    void operator()(isc_stmt_handle *handle) const noexcept;
};

// One handle of the client library and the duty to end it: when the holder is destroyed, a
// handle still set is ended with EndQuietly.
template <class EndQuietly>
class ClientHandle {
public:
    ClientHandle() = default;
    ~ClientHandle() { reset(); }

    ClientHandle(const ClientHandle &) = delete;
    ClientHandle &operator=(const ClientHandle &) = delete;

    // What the client's calls take: they read it, and the calls that end it clear it.
    FB_API_HANDLE *get() noexcept { return &m_handle; }
    const FB_API_HANDLE *get() const noexcept { return &m_handle; }
    bool isSet() const noexcept { return m_handle != 0; }

    // Takes over a handle the client has just handed out.
    void adopt(FB_API_HANDLE handle) noexcept
    {
        reset();
        m_handle = handle;
    }
    // Ends the handle now, ignoring errors.
    void reset() noexcept
    {
        if (m_handle)
            EndQuietly()(&m_handle);
        m_handle = 0;
    }
    // Lets go without a call: the client has ended it, or it went with its attachment.
    void forget() noexcept { m_handle = 0; }

private:
    FB_API_HANDLE m_handle = 0;
};

using AttachmentHandle = ClientHandle<DetachQuietly>;
using TransactionHandle = ClientHandle<RollBackQuietly>;
using StatementHandle = ClientHandle<DropQuietly>;

} // namespace ibclient
