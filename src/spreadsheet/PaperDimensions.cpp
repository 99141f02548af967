/*
 * Looks up a printer paper code in a fixed table whose order is the code itself, and returns the
 * name and size as a new value.
 */
#include "PaperDimensions.h"

#include <iterator>

namespace vl::xls {

namespace {

// Plain literal pointers let the whole table be a compile-time constant; a UnicodeString is made
// only for the paper returned.
struct TPaper {
  const char16_t* Name;
  double Width, Height;
};

// Codes 1 to 41, in order.
constexpr TPaper kPapers[] = {
    {u"Letter", 215.9, 279.4}, {u"Letter Small", 215.9, 279.4}, {u"Tabloid", 279.4, 431.8},
    {u"Ledger", 431.8, 279.4}, {u"Legal", 215.9, 355.6}, {u"Statement", 139.7, 215.9},
    {u"Executive", 184.15, 266.7}, {u"A3", 297, 420}, {u"A4", 210, 297}, {u"A4 Small", 210, 297},
    {u"A5", 148, 210}, {u"B4 (JIS)", 257, 364}, {u"B5 (JIS)", 182, 257}, {u"Folio", 215.9, 330.2},
    {u"Quarto", 215, 275}, {u"10x14", 254, 355.6}, {u"11x17", 279.4, 431.8}, {u"Note", 215.9, 279.4},
    {u"Envelope #9", 98.425, 225.425}, {u"Envelope #10", 104.775, 241.3}, {u"Envelope #11", 114.3, 263.525},
    {u"Envelope #12", 120.65, 279.4}, {u"Envelope #14", 127, 292.1}, {u"C", 431.8, 558.8}, {u"D", 558.8, 863.6},
    {u"E", 863.6, 1117.6}, {u"Envelope DL", 110, 220}, {u"Envelope C5", 162, 229}, {u"Envelope C3", 324, 458},
    {u"Envelope C4", 229, 324}, {u"Envelope C6", 114, 162}, {u"Envelope C65", 114, 229},
    {u"Envelope B4", 250, 353}, {u"Envelope B5", 176, 250}, {u"Envelope B6", 176, 125},
    {u"Envelope", 110, 230}, {u"Envelope Monarch", 98.425, 190.5}, {u"6 3/4 Envelope", 92.075, 165.1},
    {u"US Std Fanfold", 377.825, 279.4}, {u"German Std Fanfold", 215.9, 304.8},
    {u"German Legal Fanfold", 215.9, 330.2}};

}  // namespace

TPaperDimensions TPaperDimensions::FromPaperSize(int32_t code) {
  // Codes start at 1 and the table at 0, so code 9 reads kPapers[8], A4 at 210 by 297. Zero,
  // negative codes and codes above 41 give the cleared value. An entry inserted in the middle
  // would shift the codes of those after it.
  if (code < 1 || code > static_cast<int32_t>(std::size(kPapers))) return {};
  const TPaper& paper = kPapers[code - 1];
  return {paper.Name, paper.Width, paper.Height};
}

}  // namespace vl::xls
