#include "tickerobj.h"

#include "entrytypes.h"

#include "archive.h"
#include "numberformat.h"
#include "sharecount.h"

#include <algorithm>
#include <cmath>

namespace {

void fixInvalid(COleDateTime& dt) {
    if (dt.m_status == COleDateTime::invalid) {
        dt.m_dt = 0.0;
        dt.m_status = COleDateTime::valid;
    }
}

} // namespace

void CTickerObj::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ForEachStoredField([&](const auto& f) { ar << this->*f.member; });
        return;
    }
    ForEachStoredField([&](const auto& f) { ar >> this->*f.member; });
    ForEachStoredField([&](const auto& f) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(f)>::Type, COleDateTime>)
            fixInvalid(this->*f.member);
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

const QString& CTickerObj::SetText(QString text) {
    m_strText = std::move(text);
    return m_strText;
}

const QString& CTickerObj::FormatShares() {
    // Whole counts keep their "%g" look; a fraction shows its six decimals, which
    // "%g" would cut to six digits in all.
    const double rounded = RoundShareCount(m_dShares);
    if (rounded == std::floor(rounded) || !std::isfinite(rounded))
        return SetText(CNumberFormat::General(rounded));
    return SetText(FormatShareCount(m_dShares, CNumberFormat::DecimalPoint()));
}

const QString& CTickerObj::FormatPurchasePrice() {
    return SetText(CNumberFormat::Dollars(m_dPurchasePrice));
}

const QString& CTickerObj::FormatSalePrice() {
    return SetText(CNumberFormat::Dollars(m_dSalePrice));
}

const QString& CTickerObj::FormatCost() {
    m_dCost = m_dPurchasePrice * m_dShares;
    return SetText(CNumberFormat::Dollars(m_dCost));
}

const QString& CTickerObj::FormatSaleTotal() {
    return SetText(CNumberFormat::Dollars(m_dSalePrice * m_dShares));
}

const QString& CTickerObj::FormatLastTrade() {
    return SetText(CNumberFormat::Fixed2(m_dLastTrade));
}

const QString& CTickerObj::FormatChange() {
    return SetText(CNumberFormat::Fixed2(m_dChange));
}

const QString& CTickerObj::FormatValue() {
    return SetText(CNumberFormat::Dollars(m_dValue));
}

const QString& CTickerObj::FormatProfit() {
    return SetText(CNumberFormat::Dollars(m_dProfit));
}

const QString& CTickerObj::FormatOpen() {
    return SetText(CNumberFormat::Dollars(m_dOpen));
}

const QString& CTickerObj::FormatHigh() {
    return SetText(CNumberFormat::Dollars(m_dHigh));
}

const QString& CTickerObj::FormatLow() {
    return SetText(CNumberFormat::Dollars(m_dLow));
}

const QString& CTickerObj::FormatVolume() {
    return SetText(VolumeText(m_dVolume));
}

const QString& CTickerObj::FormatHighAlarm() {
    return SetText(CNumberFormat::Dollars(m_dHighAlarm));
}

const QString& CTickerObj::FormatLowAlarm() {
    return SetText(CNumberFormat::Dollars(m_dLowAlarm));
}

const QString& CTickerObj::GetTypeName() {
    return SetText(TypeName(m_nType));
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
