#pragma once

#include <ibase.h>

#include <QByteArray>

#include <cstdlib>
#include <memory>
#include <vector>

namespace ibclient {

// An XSQLDA with room for n variables and the buffers its variables point at.
class SqlDa {
public:
    explicit SqlDa(int n = 1) { resize(n); }

    void resize(int n)
    {
        n = n < 1 ? 1 : n;
        m_block.reset(static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n))));
        if (!m_block)
            throw std::bad_alloc();
        m_block->version = SQLDA_VERSION1;
        m_block->sqln = short(n);
        m_buffers.clear();
        m_indicators.assign(size_t(n), 0);
    }

    XSQLDA *get() const { return m_block.get(); }
    int count() const { return m_block->sqld; }
    XSQLVAR &var(int i) const { return m_block->sqlvar[i]; }

    // Output: a buffer of the described size for every variable, with a NULL indicator.
    void allocateOutput()
    {
        m_buffers.assign(size_t(count()), QByteArray());
        for (int i = 0; i < count(); ++i) {
            XSQLVAR &v = var(i);
            const int extra = (v.sqltype & ~1) == SQL_VARYING ? 2 : 0;
            m_buffers[size_t(i)] = QByteArray(v.sqllen + extra, '\0');
            v.sqldata = m_buffers[size_t(i)].data();
            v.sqlind = &m_indicators[size_t(i)];
        }
    }

    // Input: variable i is sent as text (NULL when null), whatever type the server described.
    void setText(int i, const QByteArray &bytes, bool null)
    {
        if (m_buffers.size() < size_t(count()))
            m_buffers.resize(size_t(count()));
        XSQLVAR &v = var(i);
        m_buffers[size_t(i)] = bytes;
        v.sqltype = SQL_TEXT | 1;
        v.sqlsubtype = 0;
        v.sqlscale = 0;
        v.sqllen = short(bytes.size());
        v.sqldata = m_buffers[size_t(i)].data();
        m_indicators[size_t(i)] = null ? -1 : 0;
        v.sqlind = &m_indicators[size_t(i)];
    }

private:
    struct Free {
        void operator()(XSQLDA *p) const { std::free(p); }
    };
    std::unique_ptr<XSQLDA, Free> m_block;
    std::vector<QByteArray> m_buffers;
    std::vector<short> m_indicators;
};

} // namespace ibclient
