// Header and footer sections as HTML: spans for styles, fields, fonts, colours and line breaks.
#include <gtest/gtest.h>

#include "PageSetup.h"
#include "KV_Strings.h"

using namespace vl;
using namespace vl::xls;

// Codes switch a running style, and a span is written for text whose style differs from the
// default. That is why size 12 gets a span and size 10 gets none.
TEST(HeaderFooterHtml, CodesBecomeSpansAndFields) {
  THeaderFooterContext context;
  context.SheetName = u"Plan";
  context.FileName = u"/home/u/Book <1>.xls";
  context.PageNumber = 3, context.PageCount = 7;
  // A font name of "-" keeps the current family, so Arial carries over to the italic part. A
  // single and a double underline look the same, so A and B share one span. An unknown code is
  // dropped without its following text, but the incomplete colour &K12x yields nothing. File names
  // lose their folder and are escaped.
  struct {
    const char16_t *Section, *Html;
  } const cases[] = {
      {u"&BTotal&B", u"<span style = 'font-weight:bold;'>Total</span>"},
      {u"a&&b", u"a&amp;b"},
      {u"end&", u"end"},
      {u"&12x", u"<span style = 'font-size:12pt;'>x</span>"},
      {u"&10x", u"x"},
      {u"&\"Arial,Bold Italic\"x", u"<span style = 'font-weight:bold;font-style: italic;font-family:Arial;'>x</span>"},
      {u"&\"Times New Roman\"x", u"<span style = 'font-family:\"Times New Roman\";'>x</span>"},
      {u"&\"Arial,Bold\"a&\"-,Italic\"b",
       u"<span style = 'font-weight:bold;font-family:Arial;'>a</span><span style = 'font-style: italic;font-family:Arial;'>b</span>"},
      {u"&\"Arial", u"Arial"},
      {u"&UA&EB", u"<span style = 'text-decoration:underline;'>AB</span>"},
      {u"&U&Sx", u"<span style = 'text-decoration:underline line-through;'>x</span>"},
      {u"&X2&X&Y3", u"<span style = 'vertical-align:super;'>2</span><span style = 'vertical-align:sub;'>3</span>"},
      {u"&KFF0000red&K12x", u"<span style = 'color:#FF0000;'>red</span>"},
      {u"a\nb", u"a<br />b"},
      {u"&Qx", u"x"},
      {u"&P of &N", u"3 of 7"},
      {u"&A: &F", u"Plan: Book &lt;1&gt;.xls"},
      {u"&G!", u"<img>!"},
  };
  // The image markup is inserted for &G as it stands, without escaping.
  for (const auto& c : cases)
    EXPECT_EQ(TPageHeaderFooterRecord::AsHtml(context, c.Section, u"<img>", nullptr, THtmlVersion::Html401), c.Html)
        << StringToUTF8(c.Section);
  EXPECT_EQ(TPageHeaderFooterRecord::AsHtml(context, u"a\nb", u"", nullptr, THtmlVersion::Html32), u"a<br>b");
  // The event changes the family in place, and the span shows the text it leaves.
  const THeaderFooterFontEvent serif = [](UnicodeString& family) { family += u", serif"; };
  EXPECT_EQ(TPageHeaderFooterRecord::AsHtml(context, u"&\"Cambria\"x", u"", &serif, THtmlVersion::Html401),
            u"<span style = 'font-family:Cambria, serif;'>x</span>");
  // A theme colour with its tint resolves against the standard theme.
  const UnicodeString themed = TPageHeaderFooterRecord::AsHtml(context, u"&K04+050x", u"", nullptr, THtmlVersion::Html401);
  // Compares just the 21 characters up to the colour value, so the resolved colour itself is not
  // pinned.
  EXPECT_EQ(themed.substr(0, 21), u"<span style = 'color:");
}
