// Names: capitalised members keep the names the repair's statements were written against
// (AsInteger, AsString); the rest are this layer's own, in Qt's style (isNull, name).
#pragma once

#include <ibase.h>

#include <QString>

namespace ibclient {

// A view of one column of a Query's current row; valid until the next fetch or Close.
// A NULL reads as 0 and as an empty string.
class Field {
public:
    explicit Field(const XSQLVAR *var) : m_var(var) {}

    bool isNull() const;
    // Integers (scaled ones rounded), floating point (rounded) and text holding an integer;
    // anything else throws Exception.
    qint64 AsInteger() const;
    // Text decoded from WIN1251 (CHAR keeps its padding), numbers in decimal; blobs, dates
    // and other types throw Exception.
    QString AsString() const;
    QString name() const;

private:
    const XSQLVAR *m_var;
};

} // namespace ibclient
