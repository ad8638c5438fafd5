#include "replyformat.h"
#include "tickerrules.h"

#include <charconv>
#include <cmath>

namespace quotegate {
namespace {

const QByteArray kNA = QByteArrayLiteral("N/A");

// Builds a line in a fixed buffer: a reply line is short, and a gateway writes thousands a second.
class CLineWriter {
public:
    void Put(char c) {
        if (m_p < m_end)
            *m_p++ = c;
    }
    void Put(const char* psz) {
        while (*psz)
            Put(*psz++);
    }
    void Put(const QByteArray& s) {
        for (char c : s)
            Put(c);
    }
    void Int(qint64 n) { m_p = std::to_chars(m_p, m_end, n).ptr; }
    // Up to four decimals, at least two: cents for shares, pips for currency rates.
    void Decimal(double d) {
        const auto [pEnd, error] = std::to_chars(m_p, m_end, d, std::chars_format::fixed, 4);
        if (error != std::errc()) {
            Put("N/A");
            return;
        }
        m_p = pEnd;
        while (m_p[-1] == '0' && m_p[-3] != '.')
            --m_p;
    }
    void Price(std::optional<double> d) {
        if (!d || !std::isfinite(*d))
            Put("N/A");
        else
            Decimal(*d);
    }
    void Change(std::optional<double> d) {
        if (!d || !std::isfinite(*d))
            Put("N/A");
        else if (std::round(*d * 10000.0) == 0.0)
            Put("0.00");
        else {
            if (*d > 0)
                Put('+');
            Decimal(*d);
        }
    }
    void Date(const QDate& date) {
        int nYear = 0, nMonth = 0, nDay = 0;
        date.getDate(&nYear, &nMonth, &nDay);
        if (!date.isValid()) {
            Put("N/A");
            return;
        }
        Int(nMonth);
        Put('/');
        Int(nDay);
        Put('/');
        Int(nYear);
    }
    void Time(const QTime& time) {
        if (!time.isValid()) {
            Put("N/A");
            return;
        }
        const int nHour = time.hour(), nMinute = time.minute();
        Int(nHour % 12 == 0 ? 12 : nHour % 12);
        Put(':');
        Put(char('0' + nMinute / 10));
        Put(char('0' + nMinute % 10));
        Put(nHour < 12 ? "AM" : "PM");
    }
    void Volume(std::optional<qint64> n) {
        if (!n || *n < 0)
            Put("N/A");
        else
            Int(*n);
    }
    QByteArray Text() const { return QByteArray(m_buffer, m_p - m_buffer); }

private:
    char m_buffer[256];
    char* m_p = m_buffer;
    char* const m_end = m_buffer + sizeof m_buffer;
};

template <typename Write> QByteArray Written(Write write) {
    CLineWriter w;
    write(w);
    return w.Text();
}

} // namespace
} // namespace quotegate

QByteArray CReplyFormat::Price(std::optional<double> d) {
    return quotegate::Written([d](quotegate::CLineWriter& w) { w.Price(d); });
}

QByteArray CReplyFormat::Change(std::optional<double> d) {
    return quotegate::Written([d](quotegate::CLineWriter& w) { w.Change(d); });
}

QByteArray CReplyFormat::Date(const QDate& date) {
    return quotegate::Written([&date](quotegate::CLineWriter& w) { w.Date(date); });
}

QByteArray CReplyFormat::Time(const QTime& time) {
    return quotegate::Written([&time](quotegate::CLineWriter& w) { w.Time(time); });
}

QByteArray CReplyFormat::Volume(std::optional<qint64> n) {
    return quotegate::Written([n](quotegate::CLineWriter& w) { w.Volume(n); });
}

QByteArray CReplyFormat::QuotedTicker(const QString& strTicker) {
    return '"' + CTickerRules::Cleaned(strTicker).toLatin1() + '"';
}

QByteArray CReplyFormat::Line(const CQuote& q) {
    if (!q.m_dLast || !std::isfinite(*q.m_dLast))
        return UnknownLine(q.m_strTicker);
    quotegate::CLineWriter w;
    w.Put(QuotedTicker(q.m_strTicker));
    w.Put(',');
    w.Price(q.m_dLast);
    w.Put(",\"");
    w.Date(q.m_date);
    w.Put("\",\"");
    w.Time(q.m_time);
    w.Put("\",");
    w.Change(q.m_dChange);
    w.Put(',');
    w.Price(q.m_dOpen);
    w.Put(',');
    w.Price(q.m_dHigh);
    w.Put(',');
    w.Price(q.m_dLow);
    w.Put(',');
    w.Volume(q.m_nVolume);
    return w.Text();
}

QByteArray CReplyFormat::UnknownLine(const QString& strTicker) {
    return QuotedTicker(strTicker) + ",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A";
}
