#include "alarmcrossings.h"

#include "alarm.h"
#include "numberformat.h"
#include "tickerobj.h"

namespace watch {
namespace {

QString Key(const CTickerObj& entry, bool high) {
    return entry.m_strTicker + (high ? QStringLiteral("\nhigh") : QStringLiteral("\nlow"));
}

} // namespace
} // namespace watch

QList<CAlarmCrossing> CAlarmCrossings::Update(const QList<CTickerObj*>& entries) {
    QList<CAlarmCrossing> crossed;
    QSet<QString> reached;
    for (CTickerObj* e : entries) {
        if (!e || e->m_bAlarmDisabled != 0)
            continue;
        for (const bool high : {true, false}) {
            if (!(high ? HighAlarmReached(*e) : LowAlarmReached(*e)))
                continue;
            const QString key = watch::Key(*e, high);
            if (reached.contains(key))
                continue; // the same ticker twice in the list tells once
            reached.insert(key);
            if (!m_reached.contains(key))
                crossed.append({e, high});
        }
    }
    m_reached = std::move(reached);
    return crossed;
}

CAlarmNoticeText AlarmNoticeText(const CTickerObj& entry, bool high) {
    const QString alarm = high ? QStringLiteral("High alarm") : QStringLiteral("Low alarm");
    const QString price = CNumberFormat::Fixed2(entry.m_dLastTrade);
    const QString limit = CNumberFormat::Fixed2(high ? entry.m_dHighAlarm : entry.m_dLowAlarm);
    CAlarmNoticeText text;
    text.summary = QStringLiteral("%1: %2").arg(alarm, entry.m_strTicker);
    text.body =
        QStringLiteral("%1 at %2 reached its %3 of %4").arg(entry.m_strTicker, price, alarm.toLower(), limit);
    return text;
}
