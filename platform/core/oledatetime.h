#pragma once
// The program's date type: a status and a count of days since 30 December 1899
// 00:00, the time of day as the fraction (the form every stored file carries).
// Formatting and parsing use the user's locale unless a QLocale is given; parsing
// also accepts the quote server's "M/D/YYYY" and "H:MMAM" texts whatever the locale.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

class COleDateTime {
public:
    // A fixed underlying type: a file may hold any 32-bit status, and it is kept as read.
    enum DateTimeStatus : qint32 { valid = 0, invalid = 1, null = 2 };

    // Flags of Format and ParseDateTime.
    enum : unsigned {
        VAR_DATEVALUEONLY = 0x2, // the date part only
        VAR_TIMEVALUEONLY = 0x1, // the time part only
    };

    COleDateTime() = default;
    COleDateTime(double value, DateTimeStatus status = valid) : m_dt(value), m_status(status) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second) {
        SetDateTime(year, month, day, hour, minute, second);
    }
    explicit COleDateTime(const QDateTime& dt) { SetFromQDateTime(dt); }

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    double GetValue() const { return m_dt; }
    operator double() const { return m_dt; }

    // Both return 0 on success and 1 when the parts do not form a date between
    // the years 100 and 9999 (the value is then invalid).
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }
    void SetFromQDateTime(const QDateTime& dt);

    // Parts of a valid date; -1 (AM_PM: empty) when the date is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday ... 7 = Saturday
    int GetDayOfYear() const;

    // Local date and time without time zone; invalid QDateTime unless valid.
    QDateTime ToQDateTime() const;
    // The date alone, without the time zone calls a QDateTime in local time makes.
    QDate ToQDate() const;

    // The locale's short date and time. Without flags the time is left out when it
    // is midnight and the date when it is 30 December 1899, as the platform does.
    // An invalid date gives "Invalid DateTime", a null date the empty text.
    QString Format(unsigned flags = 0, const QLocale& locale = QLocale()) const;
    // strftime-style pattern: %a %A %b %B %c %d %H %I %j %m %M %p %S %w %x %X %y %Y %%;
    // '#' after '%' drops leading zeros (%#d).
    QString Format(const QString& pattern, const QLocale& locale = QLocale()) const;

    // Reads text in the quote server's form or the locale's short or long form.
    // On failure the value becomes invalid and false is returned; the empty text
    // is also a failure.
    bool ParseDateTime(const QString& text, unsigned flags = 0, const QLocale& locale = QLocale());

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
    bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }
    bool operator>(const COleDateTime& o) const { return m_dt > o.m_dt; }
    bool operator<=(const COleDateTime& o) const { return m_dt <= o.m_dt; }
    bool operator>=(const COleDateTime& o) const { return m_dt >= o.m_dt; }

    // Members in the platform's memory order: value first, status after.
    double m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    bool Split(QDate* date, int* secOfDay) const;
    int Part(int (*get)(const QDate& date, int secOfDay)) const;
};
