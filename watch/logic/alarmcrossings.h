#pragma once
// Which alarms a stock watch window has newly reached: an alarm counts once
// when an evaluation finds it reached and the one before did not, and again only
// after an evaluation found it no longer reached (the price came back, or the
// alarm was off). The window tells the desktop about each such crossing.

#include <QList>
#include <QSet>
#include <QString>

class CTickerObj;

struct CAlarmCrossing {
    CTickerObj* entry = nullptr;
    bool high = false;
};

class CAlarmCrossings {
public:
    // The alarms of entries reached now and not at the previous call, high before
    // low for one entry; entries whose alarm is off reach nothing.
    QList<CAlarmCrossing> Update(const QList<CTickerObj*>& entries);

private:
    QSet<QString> m_reached; // ticker and which alarm, as of the previous call
};

// "High alarm: IBM" and "IBM at 50.00 reached its high alarm of 40.00".
struct CAlarmNoticeText {
    QString summary;
    QString body;
};
CAlarmNoticeText AlarmNoticeText(const CTickerObj& entry, bool high);
