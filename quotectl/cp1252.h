#pragma once
// The 8-bit code page of quote replies (Windows-1252). Every byte has a character:
// the five bytes the code page leaves unassigned stand for the control characters of
// the same number, so bytes and characters go back and forth without loss.

#include <QByteArray>
#include <QString>

#include <array>

char16_t Cp1252ToUnicode(unsigned char byte);
QString DecodeCp1252(QByteArrayView bytes);
// False when text holds a character the code page cannot hold; out is then undefined.
bool EncodeCp1252(QStringView text, QByteArray* out);
// The code page's upper case of a byte (letters of the Latin range only; ß and µ stay).
extern const std::array<unsigned char, 256> kCp1252Upper;
inline unsigned char UpperCp1252(unsigned char byte) {
    return kCp1252Upper[byte];
}
