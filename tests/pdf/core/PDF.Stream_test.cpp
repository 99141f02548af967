/*
 * Exercises TPdfStream from parsed input to written output: decrypting, decoding through the
 * filter list, encoding, saving, cloning and comparing. The helpers build a stream in the state it
 * has after parsing; the tests then decode or save it, cut the data out of the written text and
 * read it back as a new stream. Many checks concern which of the raw bytes, decoded bytes and
 * filter parameters a step leaves behind, above all when decoding fails. TXorHandler stands in for
 * encryption, so a wrong object number or crypt filter name shows in its log or as undecodable
 * data.
 */
#include "pdf/core/PDF.Stream.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "pdf/core/PDF.SaveContext.h"
#include "pdf/core/PDF.SecurityInterface.h"

using namespace vl;

namespace {

// Serves as input and as expected value alike: several tests compare written or cloned bytes with
// a second call, so they depend on FlateEncode giving the same output for the same data.
std::string Deflated(const std::string& data) {
  TMemoryStream in(data), out;
  FlateEncode(in, out);
  return out.Data();
}

std::string Encoded(void (*encoder)(TStream&, TStream&), const std::string& data) {
  TMemoryStream in(data), out;
  encoder(in, out);
  return out.Data();
}

std::unique_ptr<TPdfArray> Names(std::initializer_list<const char16_t*> names) {
  auto array = std::make_unique<TPdfArray>();
  for (const char16_t* name : names) array->AddName(name);
  return array;
}

// A stream as the parser leaves it: dictionary entries and raw bytes.
std::unique_ptr<TPdfStream> ReadStream(std::unique_ptr<TPdfBaseObject> filter, const std::string& raw,
                                       std::unique_ptr<TPdfBaseObject> params = nullptr) {
  // Either entry is left out when its argument is null, which gives an unfiltered stream or one
  // without parameters. The raw bytes are assigned directly and nothing is decoded here, so
  // damaged or encrypted data can be planted as it is.
  auto stream = std::make_unique<TPdfStream>();
  if (filter) stream->GetDictionary()->Add(u"Filter", std::move(filter));
  if (params) stream->GetDictionary()->Add(u"DecodeParms", std::move(params));
  stream->GetDictionary()->AddInteger(u"Length", static_cast<int32_t>(raw.size()));
  stream->GetPdfStream()->Data() = raw;
  return stream;
}

std::unique_ptr<TPdfDictionary> Params(std::initializer_list<std::pair<const char16_t*, int>> entries) {
  auto dictionary = std::make_unique<TPdfDictionary>();
  for (const auto& [key, value] : entries) dictionary->AddInteger(key, value);
  return dictionary;
}

// DecodeParms whose first element names a crypt filter.
std::unique_ptr<TPdfArray> CryptParams(const UnicodeString& name) {
  auto params = std::make_unique<TPdfDictionary>();
  params->AddName(u"Name", name);
  auto array = std::make_unique<TPdfArray>();
  array->Add(std::move(params));
  return array;
}

// The context carries object number 7, and TXorHandler derives its key from the object number, so
// the test that decodes again after encrypted writing gives its stream the same number. Saving can
// change the stream itself, for instance by decrypting it first.
std::string Saved(TPdfStream& stream, TPdfCustomSecurityHandler* handler = nullptr,
                  const UnicodeString& filter_name = u"") {
  TPdfSaveContext context;
  context.SecurityHandler = handler;
  context.ObjectID = 7;
  context.StreamFilterName = filter_name;
  TMemoryStream out;
  stream.SaveToStream(out, context);
  return out.Data();
}

// The bytes between "stream" and "endstream" of written output.
std::string WrittenData(const std::string& written) {
  // The start marker with its two line breaks is 8 characters long. The end is searched from the
  // back, so data that happens to contain the end marker is not cut short. Both markers must be
  // present.
  const size_t start = written.find("\nstream\n") + 8;
  return written.substr(start, written.rfind("\nendstream") - start);
}

// XORs every byte with a key made from the object number and the crypt filter name, and keeps
// a log of its calls.
class TXorHandler : public TPdfCustomSecurityHandler {
 public:
  // The tests depend on the two stream calls alone, so the set-up calls do nothing and both
  // permission checks succeed.
  void Initialize(TSecurityParams*) override {}
  void LoadFromDictionary(TPdfDictionary*) override {}
  void SaveToDictionary(TPdfDictionary*) override {}
  void GetSecurityParams(TSecurityParams*) override {}
  void SetFileID(const TBytes&) override {}
  bool AuthenticateWithPermissions(TPasswordHandler*, TAuthentificationMode, const TPdfUserAccessPrivileges&) override {
    return true;
  }
  bool CheckPermissions(const TPdfUserAccessPrivileges&) override { return true; }
  // Strings pass through unchanged and unlogged, so the log holds stream calls alone.
  RawByteString DecryptString(const RawByteString& bytes, int32_t, int32_t) override { return bytes; }
  RawByteString EncryptString(const RawByteString& bytes, int32_t, int32_t) override { return bytes; }
  void DecryptStream(TMemoryStream& stream, int32_t object_id, const UnicodeString& name, int32_t generation) override {
    Apply(stream, object_id, name, generation, "decrypt");
  }
  void EncryptStream(TMemoryStream& stream, int32_t object_id, const UnicodeString& name, int32_t generation) override {
    Apply(stream, object_id, name, generation, "encrypt");
  }

  // XOR with the same key restores the data, so one function prepares encrypted input and works in
  // both directions. The key uses the object number and the length of the name: object 12 without
  // a name gives 12 + 0 + 1 = 13, with MyCF it gives 12 + 3 * 4 + 1 = 25. Names of equal length
  // share a key, so the name itself can be checked only through the log. Identity leaves the data
  // as it is.
  static std::string Xor(std::string data, int32_t object_id, const UnicodeString& name) {
    if (name == u"Identity") return data;
    for (auto& c : data) c = static_cast<char>(c ^ (object_id + 3 * static_cast<int>(name.size()) + 1));
    return data;
  }
  // An entry holds direction, object number, generation and name, separated by spaces. An empty
  // name leaves a trailing space, as in "decrypt 12 3 ".
  std::vector<std::string> log;

 private:
  void Apply(TMemoryStream& stream, int32_t object_id, const UnicodeString& name, int32_t generation,
             const char* what) {
    log.push_back(std::string(what) + " " + std::to_string(object_id) + " " + std::to_string(generation) + " " +
                  StringToUTF8(name));
    // The data is replaced in place and keeps its length, which the encrypted writing test uses
    // when it compares sizes.
    stream.Data() = Xor(stream.Data(), object_id, name);
  }
};

std::vector<UnicodeString> FilterNames(TPdfStream& stream) {
  std::vector<UnicodeString> names;
  TPdfStreamFilterList* list = stream.GetFilterList();
  for (int32_t i = 0; i < list->GetCount(); ++i) names.push_back(list->GetFilter(i)->GetFilterName());
  return names;
}

const std::string kText = "BT /F1 12 Tf 72 712 Td (A stream of page content) Tj ET\n";

}  // namespace

// Whether a duplicate survives depends on the order: Fl before FlateDecode ends as one filter,
// FlateDecode before Fl as two with the same name. Expanding abbreviations while reading must not
// set the changed flag.
TEST(PdfStream, FilterListIsReadFromTheDictionary) {
  struct Case {
    const char* name;
    std::unique_ptr<TPdfBaseObject> filter;
    std::vector<UnicodeString> expected;
  };
  std::vector<Case> cases;
  cases.push_back({"single name", std::make_unique<TPdfName>(u"FlateDecode"), {u"FlateDecode"}});
  cases.push_back({"abbreviations", Names({u"AHx", u"a85", u"LZW", u"RL", u"CCF", u"DCT"}),
                   {u"ASCIIHexDecode", u"ASCII85Decode", u"LZWDecode", u"RunLengthDecode", u"CCITTFaxDecode",
                    u"DCTDecode"}});
  cases.push_back({"abbreviation after the long name stays", Names({u"FlateDecode", u"Fl"}),
                   {u"FlateDecode", u"FlateDecode"}});
  cases.push_back({"long name after the abbreviation goes", Names({u"Fl", u"FlateDecode"}), {u"FlateDecode"}});
  cases.push_back({"unknown names are kept", Names({u"MyOwnDecode", u"JBIG2Decode"}), {u"MyOwnDecode", u"JBIG2Decode"}});
  auto mixed = Names({u"FlateDecode"});
  mixed->AddInteger(5);
  cases.push_back({"non-names are skipped", std::move(mixed), {u"FlateDecode"}});
  cases.push_back({"no filter", nullptr, {}});
  for (auto& c : cases) {
    auto stream = ReadStream(std::move(c.filter), "x");
    EXPECT_EQ(FilterNames(*stream), c.expected) << c.name;
    EXPECT_FALSE(stream->GetFilterList()->GetFilterChanged()) << c.name;
    EXPECT_EQ(stream->GetCryptFiltername(), u"") << c.name;
  }
  auto crypt = ReadStream(Names({u"Crypt", u"FlateDecode"}), "x");
  EXPECT_EQ(FilterNames(*crypt), (std::vector<UnicodeString>{u"Crypt", u"FlateDecode"}));
  // Without a Name parameter the getter answers the name of the filter itself, whereas the handler
  // is given Identity in the same situation, as the decryption test shows.
  EXPECT_EQ(crypt->GetCryptFiltername(), u"Crypt");
}

TEST(PdfStream, DecodeParmsGoToTheirFilters) {
  auto array = std::make_unique<TPdfArray>();
  // The null holds the place of the first filter, so the second dictionary lands on the second
  // filter. The third has no filter to go to.
  array->Add(std::make_unique<TPdfNull>());
  array->Add(Params({{u"Predictor", 12}, {u"Columns", 4}}));
  array->Add(Params({{u"Ignored", 1}}));
  auto stream = ReadStream(Names({u"ASCII85Decode", u"FlateDecode"}), "x", std::move(array));
  TPdfStreamFilterList* list = stream->GetFilterList();
  EXPECT_EQ(list->GetFilter(0)->GetDecodeParams()->GetCount(), 0);
  EXPECT_EQ(list->GetFilter(1)->GetDecodeParams()->LookupIntegerDef(u"Columns", 0), 4);

  // A dictionary under the abbreviated key goes to the first filter.
  auto short_key = ReadStream(std::make_unique<TPdfName>(u"LZWDecode"), "x");
  short_key->GetDictionary()->Add(u"DP", Params({{u"EarlyChange", 0}}));
  // The fallback of 1 differs from the stored 0, so an entry that was not picked up would show.
  EXPECT_EQ(short_key->GetFilterList()->GetFilter(0)->GetDecodeParams()->LookupIntegerDef(u"EarlyChange", 1), 0);
}

TEST(PdfStream, PredictorIsUndoneOnlyWithDecodeParams) {
  // Two rows of five bytes, each tagged Up.
  const std::string rows = std::string("\x02\x01\x02\x03\x04\x05\x02\x01\x01\x01\x01\x01", 12);
  auto make = [&] {
    return ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), Deflated(rows),
                      Params({{u"Predictor", 12}, {u"Columns", 5}}));
  };
  auto plain = make();
  // The plain request inflates the data but leaves the row tags in, so all 12 bytes come back.
  EXPECT_EQ(plain->GetDecodedStream()->Data(), rows);

  auto predicted = make();
  predicted->DecodeStream(true);
  // The Up tag adds the byte above. The first row has zeros above it and stays 1 2 3 4 5; the
  // second adds 1 to each of these and gives 2 3 4 5 6. The two tag bytes are gone, hence 10
  // bytes.
  EXPECT_EQ(predicted->GetDecodedStream()->Data(), std::string("\x01\x02\x03\x04\x05\x02\x03\x04\x05\x06", 10));
  TPdfDictionary* params = predicted->GetFilterList()->GetFilter(0)->GetDecodeParams();
  // The decoded bytes no longer carry a predictor, so its parameters have to go from both the
  // filter and the dictionary. If they stayed, a reader of the saved stream would undo the
  // predictor a second time.
  EXPECT_FALSE(params->ContainsKey(u"Predictor"));
  EXPECT_FALSE(params->ContainsKey(u"Columns"));
  EXPECT_FALSE(predicted->GetDictionary()->ContainsKey(u"DecodeParms"));

  // Once decoded, another request answers the bytes held, whatever it asks for.
  plain->DecodeStream(true);
  EXPECT_EQ(plain->GetDecodedStream()->Data(), rows);
}

TEST(PdfStream, FilterChainsDecodeInOrder) {
  // The filter array lists decoding order, so the encoding applied last is named first: the text
  // is deflated, then turned into ASCII85.
  auto chain = ReadStream(Names({u"ASCII85Decode", u"FlateDecode"}), Encoded(ASCII85Encode, Deflated(kText)));
  EXPECT_EQ(chain->GetDecodedStream()->Data(), kText);
  EXPECT_EQ(chain->GetLength(), 0);  // one copy of the data is kept
  EXPECT_EQ(chain->GetLastError(), u"");

  const std::string jpeg = "\xFF\xD8\xFF\xE0 not really a JPEG";
  auto image = ReadStream(Names({u"FlateDecode", u"DCTDecode"}), Deflated(jpeg));
  // The image filter is passed over without an error: the result is the data as it would be handed
  // to a JPEG decoder.
  EXPECT_EQ(image->GetDecodedStream()->Data(), jpeg);

  auto unfiltered = ReadStream(nullptr, kText);
  EXPECT_EQ(unfiltered->GetDecodedStream()->Data(), kText);
  // With no filter the raw bytes remain readable after decoding, unlike in the filtered chain
  // above.
  EXPECT_EQ(unfiltered->GetPdfStream()->Data(), kText);

  auto empty = ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), "");
  // Empty data counts as an empty result and not as a damaged Flate stream, and it is written back
  // with length 0 instead of as a compressed nothing.
  EXPECT_EQ(empty->GetDecodedStream()->GetSize(), 0);
  EXPECT_NE(Saved(*empty).find("/Length 0"), std::string::npos);
}

TEST(PdfStream, BrokenStreamKeepsItsRawBytesAndIsNotDecoded) {
  const std::string bad_hex = "41 42 zz>";
  auto single = ReadStream(std::make_unique<TPdfName>(u"ASCIIHexDecode"), bad_hex);
  // When the very first filter fails there is no partial result to offer, so the request throws.
  // The next one answers an empty stream, and the raw bytes stay for saving.
  EXPECT_THROW(single->GetDecodedStream(), Exception);
  EXPECT_EQ(single->GetDecodedStream()->GetSize(), 0);  // reported once
  EXPECT_EQ(single->GetPdfStream()->Data(), bad_hex);
  EXPECT_EQ(WrittenData(Saved(*single)), bad_hex);

  const std::string packed = Deflated(bad_hex);
  auto chain = ReadStream(Names({u"FlateDecode", u"ASCIIHexDecode"}), packed);
  EXPECT_EQ(chain->GetDecodedStream()->Data(), bad_hex);  // what decoded before the failing filter
  // A failure after the first filter does not throw. It is left in the last error, whose beginning
  // is compared here, since rfind with position 0 matches at the start alone.
  EXPECT_EQ(chain->GetLastError().rfind(u"Fehler beim Dekomprimieren eines Streams (Ungültiges Zeichen", 0), 0u);
  EXPECT_NE(Saved(*chain).find("/Filter[/FlateDecode /ASCIIHexDecode ]"), std::string::npos);
  // The partly decoded bytes must not reach the output: the original filters are written together
  // with the original data, so the file loses nothing.
  EXPECT_EQ(WrittenData(Saved(*chain)), packed);
  // Encoding what a failed decoding left is refused.
  chain->GetFilterList()->Add(TStreamFilter::sfRunLength);
  // Encoding would replace the complete raw bytes with an encoded form of the partial result, so
  // it has to throw and leave them untouched.
  EXPECT_THROW(chain->EncodeStream(), Exception);
  EXPECT_EQ(chain->GetPdfStream()->Data(), packed);

  // A predictor undone before a later filter fails stays in the parameters of the kept bytes.
  auto array = std::make_unique<TPdfArray>();
  array->Add(Params({{u"Predictor", 12}, {u"Columns", 3}}));
  // With 3 columns the text forms two rows, "414" and "2zz". Flate and the predictor succeed and
  // the hex filter then fails on the z.
  auto predicted = ReadStream(Names({u"FlateDecode", u"ASCIIHexDecode"}),
                              Deflated(PngPredictorEncode("4142zz", 3, 12)), std::move(array));
  predicted->DecodeStream(true);
  EXPECT_FALSE(predicted->GetLastError().empty());
  // The raw bytes that will be saved still contain the row tags, so dropping the parameter would
  // make them unreadable.
  EXPECT_TRUE(predicted->GetFilterList()->GetFilter(0)->GetDecodeParams()->ContainsKey(u"Predictor"));
  EXPECT_NE(Saved(*predicted).find("/Predictor 12"), std::string::npos);
}

TEST(PdfStream, DecompressionBombFailsCleanly) {
  const std::string bomb = Deflated(std::string(8 << 20, 'A'));
  // This assertion can leave the test early and so stands before the limit is changed.
  ASSERT_LT(bomb.size(), 16000u);
  const int64_t saved_limit = GetMaxDecodedStreamSize();
  // The limit is shared by the whole process and is put back at the end. The data inflates to 8
  // MiB against a limit of 1 MiB, so decoding has to stop partway and discard what it has.
  SetMaxDecodedStreamSize(1 << 20);
  auto stream = ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), bomb);
  EXPECT_THROW(stream->GetDecodedStream(), Exception);
  EXPECT_EQ(stream->GetDecodedStream()->GetSize(), 0);
  EXPECT_EQ(stream->GetPdfStream()->Data(), bomb);
  SetMaxDecodedStreamSize(saved_limit);
}

TEST(PdfStream, WritingRebuildsLengthFilterAndParams) {
  // An unchanged stream that was never decoded is written as read, even when its data is damaged.
  const std::string damaged = "\x78\x9c garbage";
  auto raw = ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), damaged);
  // A second length entry in lower case with a wrong value must not survive next to the computed
  // one. The data is 2 header bytes plus 8 characters, hence 10.
  raw->GetDictionary()->AddInteger(u"length", 99);
  const std::string written = Saved(*raw);
  EXPECT_EQ(WrittenData(written), damaged);
  EXPECT_EQ(written.find("/length"), std::string::npos);
  EXPECT_NE(written.find("/Length 10"), std::string::npos);

  // LZW data is written back Flate-encoded.
  const std::string lzw = "\x80\x10\x48\x50\x28\x08";  // the codes 256 65 66 258 257
  auto old = ReadStream(std::make_unique<TPdfName>(u"LZWDecode"), lzw, Params({{u"EarlyChange", 1}}));
  // After A and B the first free table code, 258, stands for "AB", which makes "ABAB". Five codes
  // of 9 bits take 45 bits and are padded to 6 bytes.
  const std::string decoded = old->GetDecodedStream()->Data();
  EXPECT_EQ(decoded, "ABAB");
  const std::string rewritten = Saved(*old);
  EXPECT_NE(rewritten.find("/Filter/FlateDecode"), std::string::npos);
  // The filter is exchanged but its parameters are carried over as they were.
  EXPECT_NE(rewritten.find("/DecodeParms<</EarlyChange 1>>"), std::string::npos);
  auto reread = ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), WrittenData(rewritten));
  EXPECT_EQ(reread->GetDecodedStream()->Data(), decoded);

  const std::string text = Saved(*ReadStream(nullptr, "abc"));
  // The last 21 characters are 8 for the start marker, 3 of data and 10 for the end marker, so
  // this also shows that nothing follows the end marker.
  EXPECT_EQ(text.substr(text.size() - 21), "\nstream\nabc\nendstream");
}

TEST(PdfStream, NewStreamsAreEncodedThroughTheirFilters) {
  TPdfStream stream;
  // A new stream is filled through its decoded side; saving then produces the raw bytes.
  stream.GetDecodedStream()->WriteString(kText);
  stream.GetFilterList()->Add(TStreamFilter::sfASCII85);
  stream.GetFilterList()->Add(TStreamFilter::sfFlate);
  stream.GetFilterList()->Add(TStreamFilter::sfFlate);
  // Adding a filter type that is already in the list has no effect, so the data is not compressed
  // twice.
  EXPECT_EQ(stream.GetFilterList()->GetCount(), 2);
  const std::string written = Saved(stream);
  EXPECT_NE(written.find("/Filter[/ASCII85Decode /FlateDecode ]"), std::string::npos);
  // The list is in decoding order, so encoding has to run through it backwards: Flate first,
  // ASCII85 last.
  auto reread = ReadStream(Names({u"ASCII85Decode", u"FlateDecode"}), WrittenData(written));
  EXPECT_EQ(reread->GetDecodedStream()->Data(), kText);

  TPdfStream lzw;
  lzw.GetDecodedStream()->WriteString("abc");
  lzw.GetFilterList()->Add(TStreamFilter::sfLZW);
  try {
    lzw.EncodeStream();
    ADD_FAILURE() << "LZW encoding must fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"LZW Kompression nicht unterstützt");
  }
}

TEST(PdfStream, ReplaceLzwFilter) {
  TPdfStreamFilterList list;
  EXPECT_FALSE(list.ReplaceLzwFilter());
  list.Add(TStreamFilter::sfLZW)->GetDecodeParams()->AddInteger(u"Predictor", 12);
  // The flag is cleared so that its later value can come from the replacement alone.
  list.SetFilterChanged(false);
  EXPECT_TRUE(list.ReplaceLzwFilter());
  EXPECT_TRUE(list.GetFilterChanged());
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetFilter(0)->GetFilterType(), TStreamFilter::sfFlate);
  EXPECT_EQ(list.GetFilter(0)->GetDecodeParams()->LookupIntegerDef(u"Predictor", 0), 12);
  // The list already holds a Flate filter. Replacing the abbreviated LZW entry must not add a
  // second one, so the count stays at 1.
  list.Add()->SetFilterName(u"LZW");
  EXPECT_TRUE(list.ReplaceLzwFilter());
  EXPECT_EQ(list.GetCount(), 1);
}

TEST(PdfStream, DecryptionHappensOnceWithTheCryptFilterName) {
  struct Case {
    const char* name;
    std::unique_ptr<TPdfBaseObject> filter;
    std::unique_ptr<TPdfBaseObject> params;
    UnicodeString key_name;
    const char* expected_log;
  };
  std::vector<Case> cases;
  cases.push_back({"default filter", std::make_unique<TPdfName>(u"FlateDecode"), nullptr, u"", "decrypt 12 3 "});
  cases.push_back({"named crypt filter", Names({u"Crypt", u"FlateDecode"}), CryptParams(u"MyCF"), u"MyCF",
                   "decrypt 12 3 MyCF"});
  cases.push_back(
      {"identity crypt filter", Names({u"Crypt", u"FlateDecode"}), nullptr, u"Identity", "decrypt 12 3 Identity"});
  for (auto& c : cases) {
    // Declared before the stream, so that it outlives the pointer the stream keeps to it.
    TXorHandler handler;
    auto stream = ReadStream(std::move(c.filter), "", std::move(c.params));
    stream->SetID(12, 3);
    // The data is compressed first and encrypted second, with the key the stream should arrive at:
    // 13 without a name, 25 for MyCF, and no change for Identity.
    stream->GetPdfStream()->Data() = TXorHandler::Xor(Deflated(kText), 12, c.key_name);
    stream->SetSecurityHandler(&handler);
    EXPECT_EQ(stream->GetDecodedStream()->Data(), kText) << c.name;
    // A second decryption would XOR the data again and scramble it. The single log entry and the
    // cleared handler show that the call does nothing.
    stream->Decrypt();
    ASSERT_EQ(handler.log.size(), 1u) << c.name;
    EXPECT_EQ(handler.log[0], c.expected_log) << c.name;
    EXPECT_EQ(stream->GetSecurityHandler(), nullptr);
    // The crypt filter of the bytes as read is not written back with them.
    EXPECT_NE(Saved(*stream).find("/Filter/FlateDecode"), std::string::npos) << c.name;
  }

  // Decrypting without decoding reads the crypt filter first.
  TXorHandler handler;
  auto raw = ReadStream(Names({u"Crypt"}), TXorHandler::Xor(kText, 5, u"MyCF"), CryptParams(u"MyCF"));
  raw->SetID(5, 0);
  raw->SetSecurityHandler(&handler);
  // Saving is the first step that needs the data here and so has to decrypt it. The key is 5 + 12
  // + 1 = 18, and both the name and the parameters must be taken from the dictionary before the
  // crypt filter is dropped.
  const std::string written = Saved(*raw);
  EXPECT_EQ(handler.log, std::vector<std::string>{"decrypt 5 0 MyCF"});
  EXPECT_EQ(WrittenData(written), kText);
  EXPECT_EQ(written.find("Crypt"), std::string::npos);
}

TEST(PdfStream, EncryptedWritingNamesTheCryptFilter) {
  TXorHandler handler;
  auto named = ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), Deflated(kText));
  named->SetID(7, 0);
  // Decoding first means that saving has to compress the text again before it encrypts it.
  named->GetDecodedStream();
  const std::string written = Saved(*named, &handler, u"StdCF");
  // Encryption is applied last when writing and has to be undone first when reading, so the crypt
  // filter goes to the front.
  EXPECT_NE(written.find("/Filter[/Crypt /FlateDecode ]"), std::string::npos);
  EXPECT_NE(written.find("/DecodeParms[<</Name/StdCF>> null]"), std::string::npos);
  EXPECT_EQ(handler.log.back(), "encrypt 7 0 StdCF");
  // The stream keeps the handler it was written with, so that its encrypted bytes can still be
  // decrypted.
  EXPECT_EQ(named->GetSecurityHandler(), &handler);
  // Reading the written stream back decrypts it with the same name.
  EXPECT_EQ(Deflated(kText).size(), WrittenData(written).size());
  EXPECT_EQ(named->GetDecodedStream()->Data(), kText);

  auto identity = ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), Deflated(kText));
  const std::string plain = Saved(*identity, &handler, u"Identity");
  EXPECT_NE(plain.find("/Filter[/Crypt /FlateDecode ]"), std::string::npos);
  // Identity is what a crypt filter without parameters means, so no name is written and the data
  // stays unencrypted.
  EXPECT_EQ(plain.find("DecodeParms"), std::string::npos);
  EXPECT_EQ(WrittenData(plain), Deflated(kText));

  // Parameters of later filters keep their place after an unnamed crypt filter.
  auto predicted = ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), Deflated(kText),
                              Params({{u"Predictor", 12}, {u"Columns", 3}}));
  // The single dictionary becomes an array with null for the crypt filter. Without that null the
  // predictor would belong to the crypt filter and Flate would lose it.
  const std::string aligned = Saved(*predicted, &handler, u"Identity");
  EXPECT_NE(aligned.find("/DecodeParms[null <</Predictor 12/Columns 3>>]"), std::string::npos);
}

TEST(PdfStream, AddPredictorFiltersRowsBeforeEncoding) {
  std::string rows;
  for (int i = 0; i < 40; ++i) rows += static_cast<char>(i * 3);
  TPdfStream stream;
  stream.GetDecodedStream()->WriteString(rows);
  stream.AddPredictor(8, 12);  // no Flate filter yet: nothing happens
  EXPECT_EQ(stream.GetDecodedStream()->Data(), rows);
  stream.GetFilterList()->Add(TStreamFilter::sfFlate);
  // 40 bytes are five rows of 7 with 5 left over, so the call changes nothing.
  stream.AddPredictor(7, 12);  // not a whole number of rows
  EXPECT_EQ(stream.GetDecodedStream()->Data(), rows);
  stream.AddPredictor(8, 12);
  // Five rows of 8 bytes gain one tag byte each: 40 + 5 = 45.
  EXPECT_EQ(stream.GetDecodedStream()->GetSize(), 45);
  const std::string written = Saved(stream);
  EXPECT_NE(written.find("/DecodeParms<</Predictor 12/Columns 8>>"), std::string::npos);
  auto reread = ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), WrittenData(written),
                           Params({{u"Predictor", 12}, {u"Columns", 8}}));
  // The predictor must be undone as well, otherwise the tag bytes would still be among the rows.
  reread->DecodeStream(true);
  EXPECT_EQ(reread->GetDecodedStream()->Data(), rows);
}

TEST(PdfStream, CloneCopiesWhatTheSourceHoldsAndEqualityComparesDecodedBytes) {
  auto raw = ReadStream(std::make_unique<TPdfName>(u"FlateDecode"), Deflated(kText));
  raw->SetID(4, 0);
  auto copy = raw->Clone();
  auto* stream_copy = dynamic_cast<TPdfStream*>(copy.get());
  ASSERT_NE(stream_copy, nullptr);
  EXPECT_EQ(stream_copy->GetObjectID(), 4);
  // Cloning before any decoding copies the compressed bytes and does not trigger decoding.
  EXPECT_EQ(stream_copy->GetPdfStream()->Data(), Deflated(kText));
  EXPECT_TRUE(raw->IsEqual(stream_copy));

  raw->GetDecodedStream();
  auto decoded_copy = raw->Clone();
  auto* decoded_stream = dynamic_cast<TPdfStream*>(decoded_copy.get());
  // The source dropped its raw bytes when it was decoded, so the copy has decoded data alone.
  EXPECT_EQ(decoded_stream->GetLength(), 0);
  EXPECT_EQ(decoded_stream->GetDecodedStream()->Data(), kText);

  auto other = ReadStream(nullptr, kText + " ");
  EXPECT_FALSE(raw->IsEqual(other.get()));
  TPdfName name(u"X");
  EXPECT_FALSE(raw->IsEqual(&name));
}

TEST(PdfStream, DecodeIntoAnotherStreamLeavesTheObjectAlone) {
  auto stream = ReadStream(Names({u"ASCIIHexDecode", u"FlateDecode"}), Encoded(HexEncode, Deflated(kText)));
  // The old content shows that the target is replaced and not appended to.
  TMemoryStream out(std::string("old"));
  stream->DecodeStream(out, false);
  EXPECT_EQ(out.Data(), kText);
  // Unlike GetDecodedStream, this overload keeps the raw bytes, so the object can still be decoded
  // or saved afterwards.
  EXPECT_EQ(stream->GetPdfStream()->Data(), Encoded(HexEncode, Deflated(kText)));
  EXPECT_EQ(stream->DecodedStreamAsString(), kText);
  EXPECT_EQ(stream->DecodedStreamAsByteArray().size(), kText.size());
}
