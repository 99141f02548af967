#pragma once
// The questions the untagged classifier asks about single texts and words: numbers and amounts,
// table-of-contents page numbers and leaders, bracketed index labels, section numbers, page labels
// and dates. Positions are 0-based.
#include <cstdint>

#include "platform/KV_Strings.h"

namespace vl {

class TPdfText;

// An optional sign and decimal digits within 32 bits.
bool TryTextToInt32(const UnicodeString& Text, int32_t& Value);
bool IsNumberText(const UnicodeString& Text);

// A number with at most one currency or percent sign, signs outside the digits and separators.
bool TextContainsNumber(const UnicodeString& Text);
// Whether Text holds a digit; First and Last are the positions of the first and last one.
bool GetDigits(const UnicodeString& Text, int32_t& First, int32_t& Last);
// 1 digit, 2 capital letter A..Z, 3 small letter a..z, 0 anything else.
int32_t GetCharRange(char16_t Ch);
void DeleteSpaces(UnicodeString& Text);
// Position of the last tab, or -1.
int32_t GetLastTabPos(const UnicodeString& Text);
// Three spaces of the text's font.
double GetTabWidth(TPdfText& Text);
// The words of the text: its own count, or those its spaces part when that is higher (words rebuilt
// from characters may not count themselves).
int32_t TextWordCount(const TPdfText& Text);

// Digit groups joined by single hyphens, not falling, without a leading zero (12, 7-9).
bool IsTOCPageNumberText(const UnicodeString& Text);
// A title of at least five characters, a dotted or underscored leader and something behind it;
// APageText becomes what follows the leader, without spaces.
bool IsTOC_TextDotText(const UnicodeString& S, UnicodeString& APageText);
// A short label in Open and Close: one character, or two to four of one kind. Text becomes the
// part between the brackets once the brackets are found.
bool IsIndexLetterOrDecimal(char16_t Open, char16_t Close, UnicodeString& Text);
// A section number such as 2.1. or 10.3.1.
bool IsEnumerationText(const UnicodeString& S);

// Part := the trimmed text before the first Separator, Text := the text behind it; without a
// separator Part := Text and Text := empty.
void CutNextFromText(UnicodeString& Text, char16_t Separator, UnicodeString& Part);
// 3/10: two numbers, the second not below the first.
bool IsPageFromPagesText(const UnicodeString& Text);
// -3- or --3--.
bool IsBorderedPageText(const UnicodeString& Text);
// Either form of page text.
bool WordIsPageText(const UnicodeString& Text);
// "Seite" or "Page" followed by a number or a page text.
bool PageLabelPageCombination(const UnicodeString& Text);
// The points a word scores as a date (3: three parts) or a time (2: hh:mm), 0 when it is neither.
int32_t DateTimeValuePoints(const UnicodeString& Word, char16_t Separator);

}  // namespace vl
