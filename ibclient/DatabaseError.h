// Names: every name here is this layer's own, in Qt's style (the ISC_STATUS codes are the
// client library's).
#pragma once

#include "Exception.h"

#include <ibase.h>

#include <algorithm>
#include <vector>

namespace ibclient {

// An error reported through a status vector, by the server or the client library.
// The message is what fb_interpret renders: one line per message (a line over 1 KiB cut,
// ending in "..."), joined by CR LF, the final full stop removed, no SQL code.
class DatabaseError : public Exception {
public:
    explicit DatabaseError(const ISC_STATUS *status);

    // The primary error code (status[1]), for code that must tell cases apart.
    ISC_STATUS errorCode() const noexcept { return m_errorCode; }
    // Whether code is among the vector's error codes, the primary one or a later one (an update
    // conflict comes under "deadlock", an object in use under "unsuccessful metadata update").
    bool hasCode(ISC_STATUS code) const noexcept;

    // The other transaction named by "concurrent transaction number is N" (an update conflict,
    // or a record lock that was waited for in vain); 0 when the vector names none.
    qint64 concurrentTransaction() const noexcept { return m_concurrentTransaction; }

    // True when the vector holds an error; a vector of warnings only is a success.
    static bool isError(const ISC_STATUS *status) noexcept { return status[0] == 1 && status[1] != 0; }

    // Throws a DatabaseError when the vector holds an error.
    static void check(const ISC_STATUS *status);

private:
    ISC_STATUS m_errorCode;
    std::vector<ISC_STATUS> m_codes;
    qint64 m_concurrentTransaction = 0;
};

} // namespace ibclient
