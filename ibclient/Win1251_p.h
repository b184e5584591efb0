/*
 * Builds the message of the encoders' exceptions, so that their wording agrees.
 */
#pragma once

#include <QString>

namespace ibclient {

inline QString win1251CannotCarry(const QString &what)
{
    return QStringLiteral("%1 holds characters that WIN1251 cannot carry").arg(what);
}

} // namespace ibclient
