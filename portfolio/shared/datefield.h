#pragma once
// The date fields of the dialogs: a calendar that drops down from the field
// (its button, Alt+Down or F4), the forms the field reads shown as its hint, and
// the question before a date after today is booked.

#include <QString>

class COleDateTime;
class IPrompt;
class QLineEdit;
class QWidget;

// The forms a date field reads: the locale's (with today as the example) and ISO.
QString DateFieldHint();

// Gives an editable date field its calendar and its hint.
void AttachDatePicker(QLineEdit* edit);

// The calendar of edit, open while it shows (null when closed): for the tests.
QWidget* OpenDatePicker(QLineEdit* edit);

// True when date is today or before, or when the user answers Yes to booking a
// date after today; No puts the focus back on field.
bool ConfirmDateAfterToday(IPrompt* prompt, const COleDateTime& date, QWidget* field);
