/*
 * Exercises PDF/A output intents and XMP metadata on small catalogs that are mostly built in
 * memory. The output intent tests place intents and encoded profile streams in a catalog, look
 * them up by subtype, and compare repaired or added profiles byte for byte with the built-in RGB
 * profile. The XMP tests wrap packet text in a Metadata stream, let the catalog's metadata object
 * parse it, and read back a conformance level or single values. Where a test writes, the packet is
 * changed first, ApplyXMPPacket carries it into the stream, and a clone of that stream in a fresh
 * catalog shows what a later reader finds.
 */
#include "pdf/core/PDF.OutputIntents.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "../../platform/TimeZoneGuard.h"
#include "DocumentFixtures.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"

namespace vl {
namespace {

// Reads four bytes in the big-endian order that ICC profiles use: 00 00 02 30 gives 0x230, which
// is 560. The index is not range checked, so the caller must know that at + 4 lies within the
// string. The cast to uint8_t keeps bytes above 0x7F from being sign-extended over the higher
// bits.
uint32_t BigEndian32(const RawByteString& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The data goes into the decoded buffer, which is marked as decoded before EncodeStream derives
// the raw form from it. A null components leaves the N key out altogether, so a profile with no
// component count can be built as well; otherwise the text must be a number, because std::stoi
// throws on anything else.
std::unique_ptr<TPdfStream> StreamWith(const std::string& data, const char* components = nullptr) {
  auto stream = std::make_unique<TPdfStream>();
  stream->GetDecodedStream()->WriteString(data);
  stream->SetDecoded(true);
  stream->EncodeStream();
  if (components) stream->GetDictionary()->AddInteger(u"N", std::stoi(components));
  return stream;
}

// The profile is moved into the dictionary, so the intent owns it as a direct value and the
// caller's pointer is empty afterwards. Without a profile the DestOutputProfile key is absent
// rather than null.
std::unique_ptr<TPdfDictionary> Intent(const char16_t* subtype, std::unique_ptr<TPdfStream> profile = nullptr) {
  auto intent = std::make_unique<TPdfDictionary>();
  intent->AddName(u"Type", u"OutputIntent");
  intent->AddName(u"S", subtype);
  if (profile) intent->Add(u"DestOutputProfile", std::move(profile));
  return intent;
}

// Walks the fixed ICC header fields: total size at 0, version at 8 (0x02100000 is 2.1), device
// class, colour space and connection space from 12, the signature at 36 and the tag count at 128.
// The size and the tag count are asserted, not just expected, since the later reads depend on
// them.
TEST(OutputIntents, BuiltInProfileIsAnRGBDisplayProfile) {
  const RawByteString& profile = BuiltInRGBProfile();
  ASSERT_EQ(profile.size(), 560u);
  EXPECT_EQ(BigEndian32(profile, 0), 560u);
  EXPECT_EQ(BigEndian32(profile, 8), 0x02100000u);
  EXPECT_EQ(profile.substr(12, 12), "mntrRGB XYZ ");
  EXPECT_EQ(profile.substr(36, 4), "acsp");
  const uint32_t tags = BigEndian32(profile, 128);
  ASSERT_EQ(tags, 10u);
  for (uint32_t i = 0; i < tags; ++i) {
    // The tag table follows the 128-byte header and the 4-byte count, with 12 bytes per tag:
    // signature, offset, size. Ten tags end at 132 + 120 = 252, so these reads stay inside the 560
    // bytes asserted above.
    const size_t entry = 132 + 12 * i;
    const uint32_t offset = BigEndian32(profile, entry + 4);
    const uint32_t size = BigEndian32(profile, entry + 8);
    EXPECT_EQ(offset % 4, 0u);
    EXPECT_LE(offset + size, profile.size()) << profile.substr(entry, 4);
  }
  EXPECT_NE(profile.find("Adobe RGB (1998)"), std::string::npos);
}

TEST(OutputIntents, IntentsBySubtype) {
  TPdfCatalog catalog;
  auto intents = std::make_unique<TPdfArray>();
  intents->Add(Intent(u"GTS_PDFX"));
  // An array item that is no dictionary. Lookups have to pass over it, so the count for GTS_PDFX
  // stays at 2.
  intents->AddInteger(7);
  intents->Add(Intent(u"GTS_PDFX", StreamWith("second")));
  intents->Add(Intent(u"GTS_PDFA1", StreamWith("pdfa")));
  catalog.Add(u"OutputIntents", std::move(intents));
  TPdfOutputIntents& outputIntents = *catalog.GetOutputIntents();

  EXPECT_EQ(outputIntents.GetCount(u"GTS_PDFX"), 2);
  EXPECT_EQ(outputIntents.GetCount(u"gts_pdfx"), 2);
  EXPECT_EQ(outputIntents.GetCount(u"ISO_PDFE1"), 0);
  // The first GTS_PDFX intent has no profile, so GetICCStream goes on to the second one, while
  // GetProfileDict stops at the first match. The two calls can therefore answer from different
  // intents of one subtype. Both the count and this lookup ignore the case of the subtype.
  TPdfStream* profile = outputIntents.GetICCStream(u"gts_pdfx");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->DecodedStreamAsString(), "second");
  EXPECT_FALSE(outputIntents.GetProfileDict(u"GTS_PDFX")->ContainsKey(u"DestOutputProfile"));
  EXPECT_EQ(outputIntents.GetICCStream(u"ISO_PDFE1"), nullptr);

  // Choosing a PDF/A mode replaces the whole array: three intents and the stray integer go, and
  // one GTS_PDFA1 intent describing sRGB takes their place. The older GTS_PDFA1 intent is not kept
  // beside it.
  outputIntents.SetPDFAMode(TPdfAMode::paPDFA1A);
  EXPECT_EQ(catalog.LookupArray(u"OutputIntents")->GetCount(), 1);
  TPdfDictionary* pdfa = outputIntents.GetProfileDict(u"GTS_PDFA1");
  ASSERT_NE(pdfa, nullptr);
  UnicodeString text;
  EXPECT_TRUE(pdfa->LookupString(u"OutputConditionIdentifier", text));
  EXPECT_EQ(text, u"sRGB IEC61966-2.1");
  EXPECT_TRUE(pdfa->LookupString(u"RegistryName", text));
  EXPECT_EQ(text, ICCRegistryName);
  EXPECT_EQ(outputIntents.GetCount(u"GTS_PDFX"), 0);

  // A catalog that starts with no OutputIntents entry ends up with the intent as well, so callers
  // need not create the array first.
  TPdfCatalog empty;
  empty.GetOutputIntents()->SetPDFAMode(TPdfAMode::paPDFA1B);
  EXPECT_EQ(empty.GetOutputIntents()->GetCount(u"GTS_PDFA1"), 1);
}

// Repair answers whether it replaced the content. Null and a stream with four components are
// refused, while a missing N or N = 3 gets the built-in profile, a single Flate filter, N = 3 and
// the modified flag.
TEST(OutputIntents, RepairInstallsTheBuiltInProfile) {
  TPdfOutputIntents intents(nullptr);
  // An RGB profile cannot stand in for four components, so the stream must come back untouched
  // even though its content is empty and of no use as a profile.
  auto cmyk = StreamWith("", "4");
  EXPECT_FALSE(intents.Repair(cmyk.get()));
  EXPECT_EQ(cmyk->DecodedStreamAsString(), "");
  EXPECT_FALSE(intents.Repair(nullptr));

  // The cast gives both list elements the type const char*; a bare nullptr beside a string literal
  // would leave the list without a common element type.
  for (const char* components : {static_cast<const char*>(nullptr), "3"}) {
    auto profile = StreamWith("broken");
    if (components) profile->GetDictionary()->AddInteger(u"N", 3);
    ASSERT_TRUE(intents.Repair(profile.get()));
    EXPECT_EQ(profile->DecodedStreamAsString(), BuiltInRGBProfile());
    EXPECT_EQ(profile->GetFilterList()->GetCount(), 1);
    EXPECT_TRUE(profile->GetFilterList()->HasFilter(TStreamFilter::sfFlate));
    EXPECT_LT(profile->GetLength(), 560);  // the raw bytes are Flate data
    EXPECT_EQ(profile->GetDictionary()->LookupIntegerDef(u"N", 0), 3);
    EXPECT_TRUE(profile->GetModified());
  }
}

TEST(OutputIntents, AddedProfileReplacesOtherIntents) {
  auto opened = test::OpenBytes(test::DocumentBytes({
      {1, "<</Type/Catalog/Pages 2 0 R/OutputIntents[<</S/GTS_PDFX>>]>>"},
      {2, "<</Type/Pages/Kids[3 0 R]/Count 1>>"},
      {3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"},
  }));
  ASSERT_TRUE(opened->Opened);
  TPdfCatalog catalog;
  // The catalog under test is a separate object filled from the opened document's root, while the
  // new profile is handed to that document's object manager. The intent then holds a reference to
  // the profile, not the stream itself, which the LookupReference check below confirms.
  catalog.Assign(opened->Document->GetPdfObjectManager()->GetRootObject(), true);
  catalog.GetOutputIntents()->AddGTS_PDFA1Profile(opened->Document->GetPdfObjectManager());
  EXPECT_TRUE(catalog.GetModified());
  ASSERT_EQ(catalog.LookupArray(u"OutputIntents")->GetCount(), 1);
  TPdfDictionary* intent = catalog.GetOutputIntents()->GetProfileDict(u"GTS_PDFA1");
  ASSERT_NE(intent, nullptr);
  EXPECT_NE(intent->LookupReference(u"DestOutputProfile"), nullptr);
  TPdfStream* profile = catalog.GetOutputIntents()->GetICCStream(u"GTS_PDFA1");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->DecodedStreamAsString(), BuiltInRGBProfile());
  double components = 0;
  EXPECT_TRUE(profile->GetDictionary()->LookupReal(u"N", components));
  EXPECT_EQ(components, 3);
}

// ---- XMP ------------------------------------------------------------------------------------

std::string Packet(const std::string& descriptions) {
  // The descriptions are inserted as they are, without escaping or checking, so a caller can pass
  // well-formed elements as well as deliberately broken ones.
  return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
         "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" +
         descriptions + "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// Writes both properties as elements. An empty conformance yields an empty element, not a missing
// one, which is the form the part 3 case relies on.
std::string Identification(const std::string& part, const std::string& conformance) {
  return "<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'><pdfaid:part>" + part +
         "</pdfaid:part><pdfaid:conformance>" + conformance + "</pdfaid:conformance></rdf:Description>";
}

// The search resumes one character after the last hit, so overlapping matches count too: "aa"
// occurs twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A catalog whose "Metadata" stream holds the data.
std::unique_ptr<TPdfCatalog> WithMetadata(const std::string& data) {
  auto catalog = std::make_unique<TPdfCatalog>();
  auto stream = std::make_unique<TPdfStream>();
  // The filter has to be listed before EncodeStream runs, so that the stored bytes are compressed
  // and the parser has to decode them first. It also gives a later test something to see removed
  // when the packet is written back.
  stream->GetFilterList()->Add(TStreamFilter::sfFlate);
  stream->SetDecoded(true);
  stream->GetDecodedStream()->WriteString(data);
  stream->EncodeStream();
  catalog->Add(u"Metadata", std::move(stream));
  return catalog;
}

TEST(XMPMetadata, ConformanceLevels) {
  const std::string ua = "<rdf:Description rdf:about='' xmlns:pdfuaid='http://www.aiim.org/pdfua/ns/id/' "
                         "pdfuaid:part='1'/>";
  // Part 1 needs a matching letter: A and B count, U does not. For parts 2 and 3 the cases expect
  // the level from the part, even with an empty conformance, and part 4 is not recognised. PDF/UA
  // wins when both identifications are present. The namespace URI decides, not the prefix: id
  // bound to the PDF/A URI counts, pdfaid bound to another URI does not.
  const std::pair<std::string, TPdfConformanceLevel> cases[] = {
      {Packet(Identification("1", "A")), TPdfConformanceLevel::clPDFA1a},
      {Packet(Identification("1", "B")), TPdfConformanceLevel::clPDFA1b},
      {Packet(Identification("1", "U")), TPdfConformanceLevel::clNotSpecified},
      {Packet(Identification("2", "U")), TPdfConformanceLevel::clPdfA2},
      {Packet(Identification("3", "")), TPdfConformanceLevel::clPdfA3},
      {Packet(Identification("4", "B")), TPdfConformanceLevel::clNotSpecified},
      {Packet(Identification("1", "B") + ua), TPdfConformanceLevel::clPDFUA1},
      {Packet("<rdf:Description xmlns:id='http://www.aiim.org/pdfa/ns/id/' id:part=\"2\" id:conformance='B'/>"),
       TPdfConformanceLevel::clPdfA2},
      {Packet("<rdf:Description xmlns:pdfaid='http://example.org/other/'><pdfaid:part>1</pdfaid:part>"
              "<pdfaid:conformance>A</pdfaid:conformance></rdf:Description>"),
       TPdfConformanceLevel::clNotSpecified},
      {"", TPdfConformanceLevel::clNotSpecified},
      {"<x:xmpmeta><unclosed>", TPdfConformanceLevel::clNotSpecified},
  };
  for (const auto& [data, level] : cases) {
    auto catalog = WithMetadata(data);
    TPdfXMPPacket* packet = catalog->GetMetaData()->GetXMPPacket();
    EXPECT_EQ(packet->GetConformanceLevel(), level) << data;
    // Holds for the empty and the malformed data too: a packet that could not be read still offers
    // the identification schema.
    EXPECT_TRUE(packet->GetPacket().HasSchema(XMPNamespace::PDFAIdentification)) << data;
  }
  // A catalog with no Metadata entry has no stream but still hands out a packet object, so the
  // level can be asked for without a null check.
  TPdfCatalog none;
  EXPECT_EQ(none.GetMetaData()->GetStream(), nullptr);
  EXPECT_EQ(none.GetMetaData()->GetXMPPacket()->GetConformanceLevel(), TPdfConformanceLevel::clNotSpecified);
}

// ASCII text widened to UTF-16 or UTF-32, with or without a byte-order mark.
std::string Widened(const std::string& text, int width, bool bigEndian, bool withMark) {
  std::string out;
  auto put = [&](uint32_t code) {
    for (int i = 0; i < width; ++i) {
      // Picks which byte of the code unit is written next. For width 4 the shifts run 24, 16, 8, 0
      // in big-endian order and 0, 8, 16, 24 in little-endian order, so "A" in big-endian UTF-16
      // becomes 00 41.
      const int shift = 8 * (bigEndian ? width - 1 - i : i);
      out += static_cast<char>((code >> shift) & 0xFF);
    }
  };
  // The mark passes through the same function as the text and so gets its byte order: FE FF or FF
  // FE in UTF-16, with two zero bytes before or after in UTF-32.
  if (withMark) put(0xFEFF);
  for (const char c : text) put(static_cast<uint8_t>(c));
  return out;
}

TEST(XMPMetadata, WidePacketsAreDecodedBeforeTheIdentificationIsRead) {
  const std::string packet =
      "\n " + Packet("<rdf:Description rdf:about='' xmlns:a='http://www.aiim.org/pdfa/ns/id/' a:part='1'>"
                     "<a:conformance>B</a:conformance></rdf:Description>");
  for (const int width : {2, 4})
    for (const bool bigEndian : {true, false})
      for (const bool withMark : {true, false}) {
        // With a mark, the newline and space at the front are cut off, so the packet header
        // follows the mark directly. Without one they stay, and the encoding has to be recognised
        // from text that begins with white space instead of "<".
        auto catalog = WithMetadata(Widened(withMark ? packet.substr(2) : packet, width, bigEndian, withMark));
        EXPECT_EQ(catalog->GetMetaData()->GetXMPPacket()->GetConformanceLevel(), TPdfConformanceLevel::clPDFA1b)
            << width << bigEndian << withMark;
      }
}

TEST(XMPMetadata, WrittenIdentificationReadsBack) {
  const std::string uri = "'http://www.aiim.org/pdfa/ns/id/'";
  // The inputs go from a plain identification through awkward prefix bindings to the last two, an
  // RDF element with no description and a root that is not RDF. For those two the writer has to
  // supply the missing structure itself.
  const std::string packets[] = {
      Packet(Identification("2", "B")),
      // declared on the properties themselves, not on their description
      Packet("<rdf:Description rdf:about=''><pdfaid:part xmlns:pdfaid=" + uri +
             ">2</pdfaid:part><pdfaid:conformance xmlns:pdfaid=" + uri + ">B</pdfaid:conformance></rdf:Description>"),
      // a prefix that is not plain ASCII
      Packet("<rdf:Description rdf:about='' xmlns:p\xC3\xA9=" + uri + " p\xC3\xA9:part='3'/>"),
      // the prefix of the namespace taken for another one
      Packet("<rdf:Description rdf:about='' xmlns:pdfaid='http://example.org/' xmlns:id=" + uri +
             " id:part='3'/>"),
      // a repeated declaration: the first one is in force
      Packet("<rdf:Description rdf:about='' xmlns:pdfaid='http://example.org/' xmlns:pdfaid=" + uri +
             " pdfaid:part='1'/>"),
      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/>",
      "<other/>",
  };
  for (const std::string& data : packets) {
    auto catalog = WithMetadata(data);
    TPdfMetaData& metadata = *catalog->GetMetaData();
    metadata.SetPDFAMode(TPdfAMode::paPDFA1A);
    metadata.ApplyXMPPacket();
    TPdfCatalog reread;
    // The clone is taken after ApplyXMPPacket, because the second catalog has to parse the written
    // bytes and not profit from the packet still held in memory.
    reread.Add(u"Metadata", metadata.GetStream()->Clone());
    EXPECT_EQ(reread.GetMetaData()->GetXMPPacket()->GetConformanceLevel(), TPdfConformanceLevel::clPDFA1a)
        << data << "\n" << metadata.GetStream()->DecodedStreamAsString();
  }
}

TEST(XMPMetadata, EntityDeclarationsAreNotExpanded) {
  // Three kinds of declaration: e is plain replacement text, f points to a local file, and big
  // nests e eight times, the pattern by which expansion multiplies text.
  const std::string doctype =
      "<!DOCTYPE x:xmpmeta [<!ENTITY e 'EXPANDED'><!ENTITY f SYSTEM 'file:///etc/hostname'>"
      "<!ENTITY big '&e;&e;&e;&e;&e;&e;&e;&e;'>]>";
  const std::string packet = doctype +
                             "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                             "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                             "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title><rdf:Alt>"
                             "<rdf:li xml:lang='x-default'>&e;&f;&big;&amp;</rdf:li></rdf:Alt></dc:title>"
                             "</rdf:Description></rdf:RDF></x:xmpmeta>";
  auto catalog = WithMetadata(packet);
  TXMPPacket& xmp = catalog->GetMetaData()->GetXMPPacket()->GetPacket();
  UnicodeString title;
  ASSERT_TRUE(xmp.ReadValue(XMPNamespace::DublinCore, "title", title));
  // References to the declared entities stay as literal text, while the predefined &amp; turns
  // into "&". Neither replacement text nor file content reaches the title.
  EXPECT_EQ(StringToUTF8(title), "&e;&f;&big;&");
  const std::string saved = xmp.SaveToString();
  EXPECT_EQ(saved.find("EXPANDED"), std::string::npos);
  // The DOCTYPE is not carried over when the packet is saved, so a later reader does not meet the
  // declarations again.
  EXPECT_EQ(saved.find("ENTITY"), std::string::npos);
}

TEST(XMPMetadata, HostilePacketsLoadOrFailQuietly) {
  // The inputs aim at nesting depth: 200000 opening brackets, 100000 nested elements with and
  // without end tags, and 100000 nested INCLUDE sections. A parser or destructor that recurses
  // once per level could run out of stack on them.
  const std::string deep(200000, '<');
  std::string unclosed;
  for (int i = 0; i < 100000; ++i) unclosed += "<a>";
  std::string closed = unclosed;
  for (int i = 0; i < 100000; ++i) closed += "</a>";
  std::string doctype = "<!DOCTYPE d [";
  for (int i = 0; i < 100000; ++i) doctype += "<![INCLUDE[";
  for (const std::string& data : {deep, unclosed, closed, doctype + "]>", Packet(unclosed), Packet(closed)}) {
    auto catalog = WithMetadata(data);
    TPdfXMPPacket* packet = catalog->GetMetaData()->GetXMPPacket();
    // Whatever became of the input, the packet must still accept a PDF/A mode, report it, and be
    // written back without an exception.
    packet->SetPDFAMode(TPdfAMode::paPDFA1B);
    EXPECT_EQ(packet->GetConformanceLevel(), TPdfConformanceLevel::clPDFA1b);
    catalog->GetMetaData()->ApplyXMPPacket();
  }
}

TEST(XMPMetadata, DocumentInfoIsWrittenBackIntoTheStream) {
  // Central European time is fixed here so that the expected dates do not depend on the machine:
  // UTC+1 in winter, and UTC+2 from the last Sunday of March to the last Sunday of October.
  TimeZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::string foreign = "<rdf:Description rdf:about='uuid:1' xmlns:my='http://example.org/my/'>"
                              "<my:keep>kept</my:keep></rdf:Description>";
  auto catalog = WithMetadata(Packet(foreign + Identification("2", "B")));
  TPdfDictionary info;
  info.AddUnicodeString(u"Title", u"\u00DCbersicht");
  info.AddString(u"Author", u"Ann");
  info.AddString(u"Subject", u"Tests");
  info.AddString(u"Creator", u"Writer");
  info.AddString(u"Producer", u"Vellicor");
  info.AddString(u"Keywords", u"a, b");
  // Dates come out in local time with its offset. 10:30 UTC in January becomes 11:30+01:00, while
  // 12:00 on 1 July with +02'00' already has the summer offset and keeps its clock time.
  info.AddString(u"CreationDate", u"D:20240115103000Z");
  info.AddString(u"ModDate", u"D:20240701120000+02'00'");
  TPdfMetaData& metadata = *catalog->GetMetaData();
  metadata.SetDocumentInfo(&info);
  metadata.SetPDFAMode(TPdfAMode::paPDFA1A);
  // Clears the flag that building the catalog and setting the mode may have raised, so the check
  // below shows that ApplyXMPPacket itself marks the catalog as modified.
  catalog->SetModified(false);
  metadata.ApplyXMPPacket();
  TPdfStream* stream = metadata.GetStream();
  EXPECT_TRUE(catalog->GetModified());
  // The stream was built with a Flate filter; after writing, the packet is stored as plain text
  // without filters.
  EXPECT_EQ(stream->GetFilterList()->GetCount(), 0);

  const std::string written = stream->DecodedStreamAsString();
  EXPECT_TRUE(written.starts_with("<?xpacket begin=\"\xEF\xBB\xBF\"")) << written;
  EXPECT_TRUE(written.ends_with("<?xpacket end=\"w\"?>"));
  TPdfCatalog reread;
  reread.Add(u"Metadata", stream->Clone());
  TXMPPacket& xmp = reread.GetMetaData()->GetXMPPacket()->GetPacket();
  EXPECT_EQ(reread.GetMetaData()->GetXMPPacket()->GetConformanceLevel(), TPdfConformanceLevel::clPDFA1a);
  // The info entries spread over three schemas, and MetadataDate is expected to equal the
  // modification date. The last row is the property from the unrelated namespace, which has to
  // survive the rewrite.
  const std::tuple<const char*, const char*, std::u16string> expected[] = {
      {XMPNamespace::DublinCore, "title", u"\u00DCbersicht"},
      {XMPNamespace::DublinCore, "creator", u"Ann"},
      {XMPNamespace::DublinCore, "description", u"Tests"},
      {XMPNamespace::XMPBasic, "CreatorTool", u"Writer"},
      {XMPNamespace::XMPBasic, "CreateDate", u"2024-01-15T11:30:00+01:00"},
      {XMPNamespace::XMPBasic, "ModifyDate", u"2024-07-01T12:00:00+02:00"},
      {XMPNamespace::XMPBasic, "MetadataDate", u"2024-07-01T12:00:00+02:00"},
      {XMPNamespace::PDF, "Producer", u"Vellicor"},
      {XMPNamespace::PDF, "Keywords", u"a, b"},
      {"http://example.org/my/", "keep", u"kept"},
  };
  for (const auto& [uri, name, value] : expected) {
    UnicodeString read;
    EXPECT_TRUE(xmp.ReadValue(uri, name, read)) << name;
    EXPECT_EQ(read, value) << name;
  }
  // The loaded packet contained neither container, so both have to come from writing. XMP defines
  // dc:creator as an ordered array, hence the Seq.
  EXPECT_NE(written.find("<rdf:Seq>"), std::string::npos);
  EXPECT_NE(written.find("<rdf:Bag>"), std::string::npos);
  // The loaded foreign description accounts for one, and the Dublin Core, XMP basic and PDF
  // schemas for three more.
  EXPECT_EQ(Occurrences(written, "rdf:about=\"uuid:1\""), 4);  // the new schemas describe the same resource
  // One value per property: the loaded identification was replaced, not repeated.
  EXPECT_EQ(Occurrences(written, "<pdfaid:part>"), 1);
  EXPECT_EQ(Occurrences(written, "<pdfaid:conformance>"), 1);
}

TEST(XMPMetadata, WithoutAStreamNothingIsApplied) {
  TPdfCatalog catalog;
  catalog.GetMetaData()->SetPDFAMode(TPdfAMode::paPDFA1B);
  catalog.GetMetaData()->ApplyXMPPacket();
  // Applying does not create a Metadata entry. With no stream to write to, the mode lives in the
  // packet alone and the catalog stays unmodified.
  EXPECT_FALSE(catalog.ContainsKey(u"Metadata"));
  EXPECT_FALSE(catalog.GetModified());
  // Clearing discards the PDF/A-1b mode set above, so the next packet reports no level.
  catalog.GetMetaData()->ClearXMP();
  EXPECT_EQ(catalog.GetMetaData()->GetXMPPacket()->GetConformanceLevel(), TPdfConformanceLevel::clNotSpecified);
  // Only the shape is checked, since no time zone is fixed here and the offset can differ between
  // machines.
  EXPECT_TRUE(std::regex_match(StringToUTF8(DateTimeToXMPString(45000.5)),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")));
}

}  // namespace
}  // namespace vl
