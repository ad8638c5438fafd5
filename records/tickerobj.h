#pragma once
// One holding, watch entry or history entry: the user's data, the latest quote
// and the derived money values. A portfolio holds hundreds of thousands of these,
// so the record carries nothing else (no table of virtual functions, no buffer for
// display texts) and its members are ordered without padding.

#include "oledatetime.h"

#include <QString>

#include <tuple>
#include <type_traits>

class CArchive;

class CTickerObj final {
public:
    // Entry type codes of m_nType.
    enum Type { Purchase = 0, Sale = 1, Split = 2, Interest = 3, Dividend = 4, Other = 5 };

    // Fields 1 to 25 stored: 16 doubles, 4 dates, 2 integers and 3 strings of at
    // least one byte each.
    static constexpr qint64 kMinStoredSize = 16 * 8 + 4 * 12 + 2 * 4 + 3;

    CTickerObj() = default;
    ~CTickerObj() = default;
    // Copies go through CopyFrom.
    CTickerObj(const CTickerObj&) = delete;
    CTickerObj& operator=(const CTickerObj&) = delete;

    // Writes or reads fields 1 to 25; a date read with the invalid status becomes
    // 0.0 valid. Loading leaves the derived fields as stored.
    void Serialize(CArchive& ar);

    // m_dCost, m_dValue and m_dProfit from shares, purchase price and last trade.
    void UpdateValues();
    // Fields 1 to 25 of other.
    void CopyFrom(const CTickerObj& other);

    // The display texts of the fields.
    QString FormatShares();
    QString FormatPurchasePrice();
    QString FormatSalePrice();
    QString FormatCost(); // sets m_dCost first
    QString FormatSaleTotal();
    QString FormatLastTrade();
    QString FormatChange();
    QString FormatValue();
    QString FormatProfit();
    QString FormatOpen();
    QString FormatHigh();
    QString FormatLow();
    QString FormatVolume();
    QString FormatHighAlarm();
    QString FormatLowAlarm();
    QString GetTypeName();

    // "Purchase" ... "Other", the empty text for any other code.
    static QString TypeName(int type);
    // The volume text: truncated toward zero, digits grouped by commas.
    static QString VolumeText(double volume);

    QString m_strTicker;
    double m_dShares = 0.0;
    double m_dPurchasePrice = 0.0;
    COleDateTime m_dtPurchase;
    double m_dCommission = 0.0;
    double m_dSalePrice = 0.0;
    COleDateTime m_dtSale;
    double m_dSaleCommission = 0.0;
    double m_dLastTrade = 0.0;
    double m_dCost = 0.0;
    double m_dValue = 0.0;
    double m_dProfit = 0.0;
    double m_dChange = 0.0;
    double m_dVolume = 0.0;
    double m_dOpen = 0.0;
    double m_dHigh = 0.0;
    double m_dLow = 0.0;
    COleDateTime m_dtLastTrade;
    double m_dHighAlarm = 0.0;
    double m_dLowAlarm = 0.0;
    COleDateTime m_dtStart;
    QString m_strComment;
    QString m_strCompany;
    qint32 m_nType = Purchase;
    qint32 m_bAlarmDisabled = 0;
};

// One stored field: the name tvpdump's JSON gives it and the member it is.
template <class T> struct CStoredField {
    using Type = T;
    const char* name;
    T CTickerObj::*member;
};

// Fields 1 to 25 in the order of the file. Writing, reading, copying and
// tvpdump's JSON all go through this list, so a field added here reaches all four.
inline constexpr auto kStoredFields =
    std::make_tuple(CStoredField<QString>{"m_strTicker", &CTickerObj::m_strTicker},
                    CStoredField<double>{"m_dShares", &CTickerObj::m_dShares},
                    CStoredField<double>{"m_dPurchasePrice", &CTickerObj::m_dPurchasePrice},
                    CStoredField<COleDateTime>{"m_dtPurchase", &CTickerObj::m_dtPurchase},
                    CStoredField<double>{"m_dCommission", &CTickerObj::m_dCommission},
                    CStoredField<double>{"m_dSalePrice", &CTickerObj::m_dSalePrice},
                    CStoredField<COleDateTime>{"m_dtSale", &CTickerObj::m_dtSale},
                    CStoredField<double>{"m_dSaleCommission", &CTickerObj::m_dSaleCommission},
                    CStoredField<double>{"m_dLastTrade", &CTickerObj::m_dLastTrade},
                    CStoredField<double>{"m_dCost", &CTickerObj::m_dCost},
                    CStoredField<double>{"m_dValue", &CTickerObj::m_dValue},
                    CStoredField<double>{"m_dProfit", &CTickerObj::m_dProfit},
                    CStoredField<double>{"m_dChange", &CTickerObj::m_dChange},
                    CStoredField<double>{"m_dVolume", &CTickerObj::m_dVolume},
                    CStoredField<double>{"m_dOpen", &CTickerObj::m_dOpen},
                    CStoredField<double>{"m_dHigh", &CTickerObj::m_dHigh},
                    CStoredField<double>{"m_dLow", &CTickerObj::m_dLow},
                    CStoredField<COleDateTime>{"m_dtLastTrade", &CTickerObj::m_dtLastTrade},
                    CStoredField<qint32>{"m_nType", &CTickerObj::m_nType},
                    CStoredField<double>{"m_dHighAlarm", &CTickerObj::m_dHighAlarm},
                    CStoredField<double>{"m_dLowAlarm", &CTickerObj::m_dLowAlarm},
                    CStoredField<COleDateTime>{"m_dtStart", &CTickerObj::m_dtStart},
                    CStoredField<QString>{"m_strComment", &CTickerObj::m_strComment},
                    CStoredField<QString>{"m_strCompany", &CTickerObj::m_strCompany},
                    CStoredField<qint32>{"m_bAlarmDisabled", &CTickerObj::m_bAlarmDisabled});

// Calls f(field) for every stored field, in stored order.
template <class F> constexpr void ForEachStoredField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, kStoredFields);
}

namespace TickerObjFields {
template <class T> constexpr qint64 MinStoredSize() {
    if constexpr (std::is_same_v<T, QString>)
        return 1; // the length byte of an empty text
    else if constexpr (std::is_same_v<T, COleDateTime>)
        return 12; // status, then the value
    else
        return qint64(sizeof(T));
}
constexpr qint64 MinStoredSize() {
    qint64 size = 0;
    ForEachStoredField(
        [&](const auto& f) { size += MinStoredSize<typename std::decay_t<decltype(f)>::Type>(); });
    return size;
}
} // namespace TickerObjFields

static_assert(std::tuple_size_v<decltype(kStoredFields)> == 25);
static_assert(TickerObjFields::MinStoredSize() == CTickerObj::kMinStoredSize);
