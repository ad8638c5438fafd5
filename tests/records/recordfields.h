#pragma once
// The 25 stored fields of a record as texts, in the order of the file, written out here rather
// than taken from the record's own code, so that a comparison names the field that differs and a
// field the code forgets still counts. Doubles keep every bit (a NaN equals itself as text).

#include "tickerobj.h"

#include <QStringList>

inline QStringList StoredFields(const CTickerObj& r) {
    auto n = [](const char* name, double d) {
        return QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(d, 0, 'g', 17);
    };
    auto t = [](const char* name, const QString& s) {
        return QStringLiteral("%1=%2").arg(QLatin1String(name), s);
    };
    auto d = [](const char* name, const COleDateTime& dt) {
        return QStringLiteral("%1=%2/%3")
            .arg(QLatin1String(name))
            .arg(int(dt.m_status))
            .arg(dt.m_dt, 0, 'g', 17);
    };
    return {t("m_strTicker", r.m_strTicker),
            n("m_dShares", r.m_dShares),
            n("m_dPurchasePrice", r.m_dPurchasePrice),
            d("m_dtPurchase", r.m_dtPurchase),
            n("m_dCommission", r.m_dCommission),
            n("m_dSalePrice", r.m_dSalePrice),
            d("m_dtSale", r.m_dtSale),
            n("m_dSaleCommission", r.m_dSaleCommission),
            n("m_dLastTrade", r.m_dLastTrade),
            n("m_dCost", r.m_dCost),
            n("m_dValue", r.m_dValue),
            n("m_dProfit", r.m_dProfit),
            n("m_dChange", r.m_dChange),
            n("m_dVolume", r.m_dVolume),
            n("m_dOpen", r.m_dOpen),
            n("m_dHigh", r.m_dHigh),
            n("m_dLow", r.m_dLow),
            d("m_dtLastTrade", r.m_dtLastTrade),
            n("m_nType", r.m_nType),
            n("m_dHighAlarm", r.m_dHighAlarm),
            n("m_dLowAlarm", r.m_dLowAlarm),
            d("m_dtStart", r.m_dtStart),
            t("m_strComment", r.m_strComment),
            t("m_strCompany", r.m_strCompany),
            n("m_bAlarmDisabled", r.m_bAlarmDisabled)};
}
