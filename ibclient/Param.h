// Names: capitalised members keep the names the repair's statements were written against
// (AsString); the rest are this layer's own, in Qt's style: setX sets what X() reads
// (setAsString sets AsString), isX asks (isNull), a verb acts (clear).
#pragma once

#include <QString>

namespace ibclient {

// A :name parameter of a Query. Unset or cleared, it is sent as NULL; a value goes out as
// text in WIN1251 and the server converts it to the parameter's type.
class Param {
public:
    explicit Param(const QString &name) : m_name(name) {}

    const QString &name() const { return m_name; }

    void setAsString(const QString &value)
    {
        m_value = value;
        m_null = false;
    }
    QString AsString() const { return m_value; }

    void clear()
    {
        m_value.clear();
        m_null = true;
    }
    bool isNull() const { return m_null; }

private:
    QString m_name;
    QString m_value;
    bool m_null = true;
};

} // namespace ibclient
