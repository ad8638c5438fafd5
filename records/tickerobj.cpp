#include "tickerobj.h"

#include "entrytypes.h"

#include "archive.h"
#include "numberformat.h"
#include "sharecount.h"

#include <algorithm>
#include <cmath>

namespace records {
namespace {

void fixInvalid(COleDateTime& dt) {
    if (dt.m_status == COleDateTime::invalid) {
        dt.m_dt = 0.0;
        dt.m_status = COleDateTime::valid;
    }
}

} // namespace
} // namespace records

void CTickerObj::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ForEachStoredField([&](const auto& f) { ar << this->*f.member; });
        return;
    }
    ForEachStoredField([&](const auto& f) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(f)>::Type, QString>) {
            if (&(this->*f.member) == &m_strTicker) {
                ar.ReadShared(m_strTicker);
                return;
            }
        }
        ar >> this->*f.member;
    });
    ForEachStoredField([&](const auto& f) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(f)>::Type, COleDateTime>)
            records::fixInvalid(this->*f.member);
    });
}

void CTickerObj::UpdateValues() {
    m_dCost = m_dShares * m_dPurchasePrice;
    m_dValue = m_dShares * m_dLastTrade;
    m_dProfit = m_dValue - m_dCost;
}

void CTickerObj::CopyFrom(const CTickerObj& o) {
    ForEachStoredField([&](const auto& f) { this->*f.member = o.*f.member; });
}

QString CTickerObj::FormatShares() {
    // Whole counts keep their "%g" look; a fraction shows its six decimals, which
    // "%g" would cut to six digits in all.
    const double rounded = RoundShareCount(m_dShares);
    if (rounded == std::floor(rounded) || !std::isfinite(rounded))
        return CNumberFormat::General(rounded);
    return FormatShareCount(m_dShares, CNumberFormat::DecimalPoint());
}

QString CTickerObj::FormatPurchasePrice() {
    return CNumberFormat::Dollars(m_dPurchasePrice);
}

QString CTickerObj::FormatSalePrice() {
    return CNumberFormat::Dollars(m_dSalePrice);
}

QString CTickerObj::FormatCost() {
    m_dCost = m_dPurchasePrice * m_dShares;
    return CNumberFormat::Dollars(m_dCost);
}

QString CTickerObj::FormatSaleTotal() {
    return CNumberFormat::Dollars(m_dSalePrice * m_dShares);
}

QString CTickerObj::FormatLastTrade() {
    return CNumberFormat::Fixed2(m_dLastTrade);
}

QString CTickerObj::FormatChange() {
    return CNumberFormat::Fixed2(m_dChange);
}

QString CTickerObj::FormatValue() {
    return CNumberFormat::Dollars(m_dValue);
}

QString CTickerObj::FormatProfit() {
    return CNumberFormat::Dollars(m_dProfit);
}

QString CTickerObj::FormatOpen() {
    return CNumberFormat::Dollars(m_dOpen);
}

QString CTickerObj::FormatHigh() {
    return CNumberFormat::Dollars(m_dHigh);
}

QString CTickerObj::FormatLow() {
    return CNumberFormat::Dollars(m_dLow);
}

QString CTickerObj::FormatVolume() {
    return VolumeText(m_dVolume);
}

QString CTickerObj::FormatHighAlarm() {
    return CNumberFormat::Dollars(m_dHighAlarm);
}

QString CTickerObj::FormatLowAlarm() {
    return CNumberFormat::Dollars(m_dLowAlarm);
}

QString CTickerObj::GetTypeName() {
    return TypeName(m_nType);
}

QString CTickerObj::TypeName(int type) {
    const EntryType* t = EntryTypeOf(type);
    return t ? t->name : QString();
}

QString CTickerObj::VolumeText(double volume) {
    // Volumes past the 32-bit range still show their digits; NaN shows 0.
    if (std::isnan(volume))
        return QStringLiteral("0");
    constexpr double limit = 9.2e18;
    const double t = std::trunc(std::clamp(volume, -limit, limit));
    return CNumberFormat::Grouped(qint64(t));
}
