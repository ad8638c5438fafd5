#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// One quote as a source knows it. A missing value is shown as "N/A" in its field.
struct CQuote {
    QString m_strTicker;
    std::optional<double> m_dLast;
    QDate m_date; // exchange date of the last trade
    QTime m_time; // exchange time of the last trade
    std::optional<double> m_dChange;
    std::optional<double> m_dOpen;
    std::optional<double> m_dHigh;
    std::optional<double> m_dLow;
    std::optional<qint64> m_nVolume;
};
