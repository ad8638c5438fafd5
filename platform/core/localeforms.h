#pragma once
// The locale's short date form (with a four-digit year) and its time form with seconds,
// as every date of the lists is shown. Each form is read once per locale and turned
// into a list of steps that writes the digits directly, since a list of ten thousand
// rows asks for as many texts; a form the steps cannot write exactly as Qt does (it is
// checked against Qt when it is read) is written by Qt with the form kept.

#include <QDate>
#include <QLocale>
#include <QString>

// A date form with its two-digit year widened to four: a finance program shows four.
QString WidenYear(QString format);
// Qt's short date form of the locale with its two-digit year widened to four.
QString ShortDateFormat(const QLocale& locale);
// Qt's long time form of the locale without the time zone it adds.
QString TimeFormatWithSeconds(const QLocale& locale);

// The same texts as locale.toString(date, ShortDateFormat(locale)) and
// locale.toString(QTime(0, 0).addSecs(secOfDay), TimeFormatWithSeconds(locale)).
QString LocaleDateText(const QLocale& locale, QDate date);
QString LocaleTimeText(const QLocale& locale, int secOfDay);
// Both joined by one blank.
QString LocaleDateTimeText(const QLocale& locale, QDate date, int secOfDay);
