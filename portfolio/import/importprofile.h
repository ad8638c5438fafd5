#pragma once
// A mapping the user made for a file, kept for the next file with the same
// header (in the settings, never in the portfolio): the columns of each role,
// the decimal and date forms and what type values book.

#include "importsettings.h"

// The settings entry of a header: the same header gives the same key.
QString ImportProfileKey(const QStringList& header);
// The mapping of settings as a text to store.
QString StoreImportProfile(const CsvImportSettings& settings);
// Takes a stored mapping into settings; false, settings untouched, when the text
// is no mapping or names columns the header does not have.
bool ApplyImportProfile(const QString& stored, const QStringList& header, CsvImportSettings* settings);
