#pragma once

// Item texts of this system are 8-bit, in the Windows-1251 code page. The lists keep them as
// such bytes; a text that does not fit the code page is kept as it is, apart.

#include <QString>

#include <array>
#include <string_view>

namespace ComboBoxNew::AnsiText {

// Appends the Windows-1251 bytes of text to out and returns true, or returns false (out then
// holds a partial result to be dropped) when a character has no byte in the code page.
bool encode(QStringView text, std::string &out);
QString decode(std::string_view bytes);
bool encodeChar(char16_t c, unsigned char &byte);
char16_t decodeChar(unsigned char byte);

// The upper case of each byte by the rules of the user's locale, built once. A character whose
// upper case is not one character of the code page stays as it is.
const std::array<unsigned char, 256> &upperTable();

// The upper case used for every comparison of the lists, character by character: through
// upperTable() for characters of the code page, by the Unicode simple mapping for the others.
QString upperCased(QStringView text);

// The simple case folding of each byte's character (QChar::toCaseFolded), the rule by which Qt
// compares texts case-insensitively.
const std::array<char16_t, 256> &foldTable();

} // namespace ComboBoxNew::AnsiText
