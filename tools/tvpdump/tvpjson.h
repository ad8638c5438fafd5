#pragma once
// A document's whole content as JSON and back, for tvpdump. Every stored value is
// kept exactly: doubles in their shortest exact form (minus zero and non-finite ones
// as the texts "-0", "inf", "-inf", "nan" or "nan(0x<bits>)"), dates as
// {"status": n, "value": x}.

#include "accountdoc.h"

#include <QByteArray>
#include <QString>

// The JSON of the document; a document without an account record (a 0-byte file) is {}.
QByteArray DocumentToJson(const CAccountDoc& doc);

// Fills doc from JSON. Fields left out keep their defaults; an unknown field or a
// value of the wrong kind is an error. Returns false with *error set on failure;
// *empty is set when the JSON is {} (the file is to be empty).
bool DocumentFromJson(const QByteArray& json, CAccountDoc* doc, bool* empty, QString* error);
