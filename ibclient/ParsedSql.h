// Names: every name here is this layer's own, in Qt's style.
#pragma once

#include <QString>
#include <QStringList>

namespace ibclient {

// SQL text with its :name parameters found and replaced by ?, as the server expects.
// Parameters inside quoted strings (q'(...)' strings included), quoted identifiers and
// comments are left alone.
class ParsedSql {
public:
    explicit ParsedSql(const QString &sql = QString());

    // The text to prepare.
    const QString &text() const { return m_text; }
    // One name per ? in text(), in order; a name written twice appears twice.
    const QStringList &occurrences() const { return m_occurrences; }

private:
    QString m_text;
    QStringList m_occurrences;
};

} // namespace ibclient
