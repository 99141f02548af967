/*
 * Content streams are interpreted token by token with a reduced PDF graphics and text state, which
 * yields rows of font data and a list of words per page. Walk drives the pages; pages and forms
 * first load the fonts of their resources, where the rows are taken, and then run WalkContent,
 * which gathers operands and hands them to Operator. Text operators end in Show, which positions
 * glyphs and cuts words by their geometry. The text matrices and the pending word are members
 * shared by nested streams, while the graphics state is local to one WalkContent run, so a form
 * receives its start matrix through FFormCtm.
 */
#pragma once
// The walk of fontdump: every page's content, its form XObjects and the normal appearances of its
// visible annotations, with the fonts of their resource dictionaries, read through the font
// manager; each shown code is decoded into words. Shared by the program, its corpus test and the
// benchmark.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fonts/Font.Cff.h"
#include "fonts/TTFsfnt.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "platform/KV_Utils.h"

namespace vl::fontdump {

// One font as pdffonts lists it.
struct TFontRow {
  // Set when the resource entry holds the font dictionary itself and not a reference to it.
  bool Direct = false;
  int32_t ObjectID = 0, GenerationID = 0;
  std::string ResourceName, Name, Type, Encoding;
  bool Embedded = false, Subset = false, Unicode = false;
  // False where DescribeFont leaves Encoding empty: a TrueType font whose Encoding is neither one
  // of the four base names nor a dictionary.
  bool CompareEncoding = true;
};

inline std::string Utf8(const UnicodeString& AText) { return StringToUTF8(AText); }

// Six capital ASCII letters and a plus sign mark a subset: "ABCDEF+Arial" passes, "ABCDE+Arial"
// fails because its seventh character is a letter.
inline bool IsSubsetName(const UnicodeString& AName) {
  if (AName.size() < 7 || AName[6] != u'+') return false;
  for (size_t i = 0; i < 6; ++i)
    if (AName[i] < u'A' || AName[i] > u'Z') return false;
  return true;
}

// The first key present wins, in the order listed. AKey is written only on success, so callers
// must test the returned stream before they read the key.
inline TPdfStream* DescriptorProgram(TPdfDictionary* ADescriptor, const char16_t*& AKey) {
  for (const char16_t* key : {u"FontFile", u"FontFile2", u"FontFile3"}) {
    TPdfStream* stream = nullptr;
    if (ADescriptor && ADescriptor->LookupStream(key, stream)) {
      AKey = key;
      return stream;
    }
  }
  return nullptr;
}

// Whether the program is an OpenType wrapper, and whether its outlines are CFF.
inline void ProgramKind(TPdfStream* AProgram, bool& AOpenType, bool& ACff) {
  AOpenType = ACff = false;
  if (!AProgram) return;
  UnicodeString subtype;
  AProgram->GetDictionary()->LookupName(u"Subtype", subtype);
  const std::string& data = AProgram->GetDecodedStream()->Data();
  // Comparing from position 0 is valid on an empty string too, so an empty program merely fails
  // the test.
  AOpenType = subtype == u"OpenType" || data.compare(0, 4, "OTTO") == 0;
  ACff = data.compare(0, 4, "OTTO") == 0 || subtype == u"Type1C" || subtype == u"CIDFontType0C";
  // A bare CFF program starts with its major version, 1. This finds CFF data whose Subtype does
  // not announce it; if a probe throws, ACff stays false.
  if (!AOpenType && !ACff && !data.empty() && data[0] == 1) {
    TMemoryStream copy(data);
    try {
      ACff = !IsTrueTypeFont(copy) && IsCffFont(copy);
    } catch (const std::exception&) {
    }
  }
}

// The row of a font dictionary, read before the font manager prepares (and may rewrite) it.
inline TFontRow DescribeFont(TPdfDictionary& AFont) {
  TFontRow row;
  UnicodeString subtype, base;
  AFont.LookupName(u"Subtype", subtype);
  row.Name = AFont.LookupName(u"BaseFont", base) ? Utf8(base) : "[none]";
  row.Subset = IsSubsetName(base);
  TPdfStream* to_unicode = nullptr;
  row.Unicode = AFont.LookupStream(u"ToUnicode", to_unicode);  // a CMap stream; a name such as /Identity-H is none
  TPdfBaseObject* encoding = AFont.LookupAndResolve(u"Encoding");
  // A composite font keeps its descriptor in its descendant. Unless there is exactly one
  // descendant, the row falls through as "CID Type 0", not embedded.
  if (subtype == u"Type0") {
    TPdfArray* descendants = AFont.LookupArray(u"DescendantFonts");
    TPdfDictionary* cid = descendants && descendants->GetCount() == 1 ? descendants->GetDictionaryValue(0) : nullptr;
    UnicodeString cid_type;
    if (cid) cid->LookupName(u"Subtype", cid_type);
    const char16_t* key = nullptr;
    TPdfStream* program = DescriptorProgram(cid ? cid->LookupDictionary(u"FontDescriptor") : nullptr, key);
    bool open_type = false, cff = false;
    ProgramKind(program, open_type, cff);
    row.Embedded = program != nullptr;
    // The outlines outweigh the declared type: a CIDFontType2 whose program is CFF is listed as
    // "CID Type 0C".
    if (cid_type == u"CIDFontType2" && !cff)
      row.Type = "CID TrueType";
    else
      row.Type = program && (cff || open_type) ? "CID Type 0C" : "CID Type 0";
    if (open_type) row.Type += " (OT)";
    if (auto* name = ObjectAs<TPdfName>(encoding, TPdfObjectType::otName))
      row.Encoding = Utf8(name->GetName());
    else
      row.Encoding = "Custom";
    return row;
  }
  const char16_t* key = nullptr;
  TPdfStream* program = DescriptorProgram(AFont.LookupDictionary(u"FontDescriptor"), key);
  bool open_type = false, cff = false;
  ProgramKind(program, open_type, cff);
  // Type 3 glyphs are content streams inside the font dictionary, so such a font counts as
  // embedded without a font program.
  row.Embedded = program != nullptr || subtype == u"Type3";
  if (subtype == u"Type3") {
    row.Type = "Type 3";
  } else if (subtype == u"TrueType" && !cff && !(program && std::u16string_view(key) == u"FontFile")) {
    // A font declared TrueType gets here only if its program is not CFF and does not sit under
    // FontFile. The key is compared only when a program was found, since it is null otherwise.
    row.Type = "TrueType";
  } else {
    row.Type = cff ? "Type 1C" : "Type 1";
  }
  // The suffix is appended before the encoding is chosen, which is why the test for TrueType
  // further down has to accept both spellings.
  if (open_type) row.Type += " (OT)";
  auto* name = ObjectAs<TPdfName>(encoding, TPdfObjectType::otName);
  static const std::set<UnicodeString> base_encodings{u"WinAnsiEncoding", u"MacRomanEncoding", u"MacExpertEncoding",
                                                      u"StandardEncoding"};
  if (name && base_encodings.count(name->GetName())) {
    UnicodeString text = name->GetName();
    // Cuts the eight letters of "Encoding", so "WinAnsiEncoding" becomes "WinAnsi".
    text.resize(text.size() - 8);
    row.Encoding = Utf8(text);
  } else if (auto* dict = ObjectAs<TPdfDictionary>(encoding, TPdfObjectType::otDictionary)) {
    UnicodeString base_encoding;
    // Differences make the encoding custom even when a BaseEncoding is named beside them.
    if (subtype == u"Type3" || dict->ContainsKey(u"Differences")) {
      row.Encoding = "Custom";
    } else if (dict->LookupName(u"BaseEncoding", base_encoding)) {
      // This name is not checked against the set above, so the length test keeps the subtraction
      // from wrapping; a name of eight characters or fewer stays whole.
      if (base_encoding.size() > 8) base_encoding.resize(base_encoding.size() - 8);
      row.Encoding = Utf8(base_encoding);
    } else {
      row.Encoding = "Builtin";
    }
  } else if (subtype == u"Type3") {
    row.Encoding = "Custom";
  } else if (row.Type != "TrueType" && row.Type != "TrueType (OT)") {
    // Without a usable Encoding entry an embedded program supplies its own; the two symbolic
    // standard fonts are listed under their own names.
    if (program)
      row.Encoding = "Builtin";
    else if (base == u"Symbol" || base == u"ZapfDingbats")
      row.Encoding = Utf8(base);
    else
      row.Encoding = "Standard";
  } else {
    row.CompareEncoding = false;
  }
  return row;
}

// The part of the graphics state that q saves and Q restores. The text matrices are not in it:
// they live in the walker, where BT resets them. Scale is a factor, so a Tz of 50 is stored as
// 0.5.
struct TTextState {
  std::array<double, 6> Ctm{1, 0, 0, 1, 0, 0};
  std::shared_ptr<IFontItem> Font;
  double Size = 0, CharSpacing = 0, WordSpacing = 0, Scale = 1, Leading = 0, Rise = 0;
};

// FSeen and FDirect last as long as the walker, so a font used on several pages gives one row, and
// a second Walk would append the pages again without new rows.
class TFontDumpWalker {
 public:
  // The document is held by reference and must outlive the walker. With ACollectText false, fonts
  // are still listed and codes counted, but the word lists stay empty.
  explicit TFontDumpWalker(TPdfDocument& ADocument, bool ACollectText = true)
      : FDocument(ADocument), FManager(PdfFontManagerOf(ADocument.GetPdfFontManager())), FCollectText(ACollectText) {}

  std::vector<TFontRow> Fonts;
  // Indexed by page. The entry is added before the page is read, so a page that fails keeps its
  // place and the words found until then.
  std::vector<std::vector<UnicodeString>> PageWords;
  // Includes Type 3 codes without a glyph procedure, but not strings shown while no font is set.
  int64_t ShownCodes = 0;

  void Walk() {
    if (!FManager) return;
    const int32_t count = FDocument.GetPageCount();
    for (int32_t i = 0; i < count; ++i) {
      PageWords.emplace_back();
      // The pointer stays valid during the page because PageWords grows only at the start of a
      // round, which then renews it.
      FWords = &PageWords.back();
      try {
        WalkPage(*FDocument.GetPages()->GetPageAttributes(i));
      } catch (const std::exception&) {
      }
      // Flushes the last word, also after an exception, so that it cannot run on into the next
      // page.
      EndWord();
    }
  }

 private:
  using TMatrix = std::array<double, 6>;

  // Points are row vectors, so m acts first and n second: a move by 5 multiplied with a doubling
  // gives an offset of 10.
  static TMatrix Multiply(const TMatrix& m, const TMatrix& n) {
    return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3], m[2] * n[0] + m[3] * n[2],
            m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
  }
  static void Apply(const TMatrix& m, double x, double y, double& ox, double& oy) {
    ox = m[0] * x + m[2] * y + m[4];
    oy = m[1] * x + m[3] * y + m[5];
  }

  void WalkPage(TPdfObjPageAttributes& APage) {
    TPdfObjResourceDictionary* resources = APage.GetResources();
    RawByteString content;
    TPdfBaseObject* contents = APage.LookupAndResolve(u"Contents");
    if (auto* stream = ObjectAs<TPdfStream>(contents, TPdfObjectType::otStream)) {
      content = stream->GetDecodedStream()->Data();
    } else if (auto* array = ObjectAs<TPdfArray>(contents, TPdfObjectType::otArray)) {
      // The line feed keeps tokens of neighbouring streams apart: "1 0" followed by "0 rg" would
      // otherwise read as "1 00 rg".
      for (int32_t i = 0; i < array->GetCount(); ++i)
        if (auto* part = ObjectAs<TPdfStream>(array->GetResolvedItem(i), TPdfObjectType::otStream))
          content += part->GetDecodedStream()->Data() + "\n";
    }
    std::shared_ptr<IFonts> fonts = LoadFonts(resources, nullptr);
    FFormCtm = {1, 0, 0, 1, 0, 0};
    WalkContent(content, resources, fonts, 0);
    TPdfArray* annotations = APage.LookupArray(u"Annots");
    for (int32_t i = 0; annotations && i < annotations->GetCount(); ++i) {
      TPdfDictionary* annotation = annotations->GetDictionaryValue(i);
      if (!annotation) continue;
      int32_t flags = 0;
      annotation->LookupInteger(u"F", flags);
      // The value 2 is PDF's Hidden flag, the only annotation flag tested here.
      if (flags & 2) continue;
      TPdfDictionary* appearances = annotation->LookupDictionary(u"AP");
      TPdfBaseObject* normal = appearances ? appearances->LookupAndResolve(u"N") : nullptr;
      auto* stream = ObjectAs<TPdfStream>(normal, TPdfObjectType::otStream);
      // N may be a dictionary of appearances, one per state, such as those of a check box. AS
      // chooses among them; without it nothing is walked.
      if (auto* states = ObjectAs<TPdfDictionary>(normal, TPdfObjectType::otDictionary)) {
        UnicodeString state;
        if (annotation->LookupName(u"AS", state)) states->LookupStream(state, stream);
      }
      // Forms drawn by the page content leave their own matrix here, so it is reset for each
      // appearance.
      FFormCtm = {1, 0, 0, 1, 0, 0};
      if (stream) WalkForm(*stream, fonts, 0);
    }
  }

  // Adds a row for each font not met before, then passes the resources to the font manager.
  // Without resources the inherited fonts serve, or an empty list if there are none.
  std::shared_ptr<IFonts> LoadFonts(TPdfDictionary* AResources, const std::shared_ptr<IFonts>& AInherited) {
    if (!AResources) return AInherited ? AInherited : std::make_shared<TPdfFontList>();
    if (TPdfDictionary* fonts = AResources->LookupDictionary(u"Font")) {
      for (const auto& [key, value] : fonts->GetDictionary()) {
        auto* font = ObjectAs<TPdfDictionary>(Resolved(value.get()), TPdfObjectType::otDictionary);
        if (!font) continue;
        const bool direct = value->GetObjectType() != TPdfObjectType::otReference;
        const std::pair<int32_t, int32_t> id{value->GetObjectID(), value->GetGenerationID()};
        // The insertion is also the test for a repeat. Referenced fonts are known by object and
        // generation number, direct ones by the address of their dictionary; a font reached under
        // two resource names keeps the first.
        if (direct ? !FDirect.insert(font).second : !FSeen.insert(id).second) continue;
        TFontRow row = DescribeFont(*font);
        row.Direct = direct;
        row.ObjectID = id.first;
        row.GenerationID = id.second;
        row.ResourceName = Utf8(key);
        Fonts.push_back(row);
      }
    }
    return FManager->AddFontResource(AResources, AInherited);
  }

  void WalkForm(TPdfStream& AForm, const std::shared_ptr<IFonts>& AInherited, int32_t ADepth) {
    // FForms holds the forms now being walked, so a form that draws itself, directly or through
    // others, stops here. It is removed afterwards, so drawing it twice in a row shows its text
    // twice. Depths 0 to 12 pass, which allows 13 nested forms.
    if (ADepth > 12 || !FForms.insert(&AForm).second) return;
    TPdfDictionary* resources = AForm.GetDictionary()->LookupDictionary(u"Resources");
    std::shared_ptr<IFonts> fonts = resources ? LoadFonts(resources, AInherited) : AInherited;
    WalkContent(AForm.GetDecodedStream()->Data(), resources, fonts, ADepth + 1);
    FForms.erase(&AForm);
  }

  // The tokenizer delivers bare words as string objects of type stEncoded; this tells them from
  // real strings, which are operands.
  static bool IsOperator(TPdfBaseObject* AObject) {
    return AObject && AObject->GetObjectType() == TPdfObjectType::otString &&
           static_cast<TPdfString*>(AObject)->GetStringType() == TPdfStringType::stEncoded;
  }

  // Skips the data of an inline image, up to and past "EI".
  static void SkipInlineImage(TMemoryStream& AStream) {
    const std::string& data = AStream.Data();
    size_t at = static_cast<size_t>(AStream.GetPosition());
    while ((at = data.find("EI", at)) != std::string::npos) {
      // The two letters may occur by chance within binary data, so they count only with white
      // space before them and white space or the end of the data after them.
      const bool before = at > 0 && IsPdfWhiteSpace(static_cast<uint8_t>(data[at - 1]));
      const bool after = at + 2 >= data.size() || IsPdfWhiteSpace(static_cast<uint8_t>(data[at + 2]));
      if (before && after) break;
      ++at;
    }
    // With no closing "EI" the rest of the stream is skipped.
    AStream.SetPosition(at == std::string::npos ? static_cast<int64_t>(data.size()) : static_cast<int64_t>(at + 2));
  }

  // State and the q stack are local to the call, so an unbalanced q or a font change inside a form
  // cannot affect the caller.
  void WalkContent(const RawByteString& AContent, TPdfDictionary* AResources, const std::shared_ptr<IFonts>& AFonts,
                   int32_t ADepth) {
    TMemoryStream stream(AContent);
    TPdfTokenizer tokenizer(&stream, nullptr, FDocument.GetPdfObjectManager());
    tokenizer.SetLenientHexStrings(true);
    std::vector<std::unique_ptr<TPdfBaseObject>> operands;
    std::vector<TTextState> saved;
    TTextState state;
    state.Ctm = FFormCtm;
    // Bounds the number of objects read, so the loop ends even if the tokenizer stops making
    // progress.
    for (int64_t guard = 0; guard < 50'000'000; ++guard) {
      std::unique_ptr<TPdfBaseObject> object;
      try {
        object = tokenizer.LoadCurrentObject();
      } catch (const std::exception&) {
        // An unreadable token ends only this stream; the words gathered so far remain.
        break;
      }
      if (!object) break;
      if (!IsOperator(object.get())) {
        // Caps what a run of operands without an operator can pile up; further ones are dropped.
        // The numeric operators handled here read six at most.
        if (operands.size() < 64) operands.push_back(std::move(object));
        continue;
      }
      const RawByteString op = static_cast<TPdfString*>(object.get())->GetTextAsByteString();
      Operator(op, operands, state, saved, AResources, AFonts, ADepth);
      // Image data must not reach the tokenizer, where its bytes could pass for operators and
      // operands.
      if (op == "ID") SkipInlineImage(stream);
      operands.clear();
    }
  }

  // A missing operand, or one that is not a number, reads as 0.
  double Number(const std::vector<std::unique_ptr<TPdfBaseObject>>& AOperands, size_t AIndex) const {
    if (AIndex >= AOperands.size()) return 0;
    auto* number = ObjectAs<TPdfNumber>(AOperands[AIndex].get(), TPdfObjectType::otNumber);
    return number ? number->GetAsSingle() : 0;
  }

  void Operator(const RawByteString& op, std::vector<std::unique_ptr<TPdfBaseObject>>& args, TTextState& state,
                std::vector<TTextState>& saved, TPdfDictionary* AResources, const std::shared_ptr<IFonts>& AFonts,
                int32_t ADepth) {
    const auto n = [&](size_t i) { return Number(args, i); };
    if (op == "q") {
      if (saved.size() < 256) saved.push_back(state);
    } else if (op == "Q") {
      // A surplus Q is ignored and leaves the state as it is.
      if (!saved.empty()) {
        state = saved.back();
        saved.pop_back();
      }
    } else if (op == "cm" && args.size() >= 6) {
      state.Ctm = Multiply({n(0), n(1), n(2), n(3), n(4), n(5)}, state.Ctm);
    } else if (op == "BT") {
      // The next object's glyphs join this word when they abut, as the exporter's do: its first
      // placement is no move off a baseline.
      FTm = FTlm = {1, 0, 0, 1, 0, 0};
      FPlaced = false;
    } else if (op == "Tf" && args.size() >= 2) {
      auto* name = ObjectAs<TPdfName>(args[0].get(), TPdfObjectType::otName);
      state.Font = name && AFonts ? AFonts->GetFontByName(u"/" + name->GetName()) : nullptr;
      // An unknown font name still gets a substitute, so that its codes are counted. Without a
      // name operand the font becomes null and Show skips the text.
      if (!state.Font && name) state.Font = FManager->GetMissingFont();
      state.Size = n(1);
    } else if (op == "Tc") {
      state.CharSpacing = n(0);
    } else if (op == "Tw") {
      state.WordSpacing = n(0);
    } else if (op == "Tz") {
      state.Scale = n(0) / 100;
    } else if (op == "TL") {
      state.Leading = n(0);
    } else if (op == "Ts") {
      state.Rise = n(0);
    } else if (op == "Td" || op == "TD") {
      // TD also sets the leading: "0 -12 TD" stores 12, and a later T* moves down by 12 again.
      if (op == "TD") state.Leading = -n(1);
      MoveLine(n(0), n(1), state.Size);
    } else if (op == "Tm" && args.size() >= 6) {
      const TMatrix previous = FTm;
      FTm = FTlm = {n(0), n(1), n(2), n(3), n(4), n(5)};
      EndWordOffBaseline(previous, state.Size);
    } else if (op == "T*") {
      MoveLine(0, -state.Leading, state.Size);
      // Ends the word even when the leading is 0 and the new line falls on the same baseline.
      EndWord();
    } else if (op == "Tj" || op == "'" || op == "\"") {
      // The operands are word spacing, character spacing and the string, which comes last as with
      // Tj and the apostrophe.
      if (op == "\"" && args.size() >= 3) {
        state.WordSpacing = n(0);
        state.CharSpacing = n(1);
      }
      if (op != "Tj") {
        MoveLine(0, -state.Leading, state.Size);
        EndWord();
      }
      if (!args.empty())
        if (auto* text = ObjectAs<TPdfString>(args.back().get(), TPdfObjectType::otString)) Show(text->GetTextAsByteString(), state);
    } else if (op == "TJ" && !args.empty()) {
      auto* array = ObjectAs<TPdfArray>(args[0].get(), TPdfObjectType::otArray);
      for (int32_t i = 0; array && i < array->GetCount(); ++i) {
        TPdfBaseObject* item = array->GetItem(i);
        // A bare word inside the array is a string object as well and must not be shown as text.
        if (IsOperator(item)) continue;
        if (auto* text = ObjectAs<TPdfString>(item, TPdfObjectType::otString)) {
          Show(text->GetTextAsByteString(), state);
        } else if (auto* number = ObjectAs<TPdfNumber>(item, TPdfObjectType::otNumber)) {
          const bool vertical = state.Font && state.Font->GetWritingMode() == TWritingMode::wmVertical;
          // Adjustments are thousandths of the font size, subtracted from the pen position: -250
          // at size 12 gives -3, so horizontal text moves 3 to the right at full scale. Vertically
          // the sign stays, because Advance counts downwards.
          const double offset = number->GetAsSingle() / 1000 * state.Size;
          Advance(vertical ? offset : -offset * state.Scale, state);
        }
      }
    } else if (op == "Do" && !args.empty() && AResources) {
      auto* name = ObjectAs<TPdfName>(args[0].get(), TPdfObjectType::otName);
      TPdfDictionary* xobjects = AResources->LookupDictionary(u"XObject");
      TPdfStream* form = nullptr;
      if (name && xobjects && xobjects->LookupStream(name->GetName(), form)) {
        UnicodeString subtype;
        form->GetDictionary()->LookupName(u"Subtype", subtype);
        if (subtype == u"Form") {
          // A BT inside the form overwrites the shared text matrices, so the caller's are kept
          // here and put back afterwards.
          const TMatrix tm = FTm, tlm = FTlm;
          TMatrix matrix{1, 0, 0, 1, 0, 0};
          if (TPdfArray* m = form->GetDictionary()->LookupArray(u"Matrix"); m && m->GetCount() == 6)
            for (int32_t i = 0; i < 6; ++i) matrix[static_cast<size_t>(i)] = PdfNumberValue(m->GetList(i));
          // Must be set before WalkForm, since WalkContent takes its start matrix from here. The
          // form's own matrix acts first, then the current one.
          FFormCtm = Multiply(matrix, state.Ctm);
          WalkForm(*form, AFonts, ADepth);
          FTm = tm;
          FTlm = tlm;
        }
      }
    }
  }

  // A baseline is left by a turn or by any move across the writing direction (beyond rounding); a
  // change of horizontal scaling stays on it.
  bool SameBaseline(const TMatrix& a, const TMatrix& b, double ASize) const {
    const double length = std::hypot(a[0], a[1]);
    // The cross product catches a turn of more than about a thousandth of a radian, the dot
    // product a reversed direction. A zero length is refused first, as it is a divisor below.
    if (length == 0 || std::fabs(a[0] * b[1] - a[1] * b[0]) > 1e-3 * length * std::hypot(b[0], b[1]) ||
        a[0] * b[0] + a[1] * b[1] <= 0)
      return false;
    // Distance of the new origin from the old baseline. At size 12 with an unscaled matrix 0.12 is
    // tolerated, so "30 0 Td" stays on the line and "0 -12 Td" leaves it.
    const double perpendicular = ((b[4] - a[4]) * -a[1] + (b[5] - a[5]) * a[0]) / length;
    return std::fabs(perpendicular) <= 0.01 * std::fabs(ASize) * std::hypot(a[2], a[3]);
  }

  // Moves from the start of the line, not from the pen: after text that began at 100 and ended at
  // 140, "50 0 Td" leads to 150.
  void MoveLine(double tx, double ty, double ASize) {
    const TMatrix previous = FTm;
    FTlm = Multiply({1, 0, 0, 1, tx, ty}, FTlm);
    FTm = FTlm;
    EndWordOffBaseline(previous, ASize);
  }

  // The first placement after BT only sets the flag, because APrevious is then the identity and
  // not a real pen position. The gap test in Show still applies to the next glyph.
  void EndWordOffBaseline(const TMatrix& APrevious, double ASize) {
    if (FPlaced && !SameBaseline(APrevious, FTm, std::fabs(ASize))) EndWord();
    FPlaced = true;
  }

  // Moves the pen along the writing direction.
  void Advance(double ADistance, const TTextState& state) {
    const bool vertical = state.Font && state.Font->GetWritingMode() == TWritingMode::wmVertical;
    // The step is multiplied from the left, so the distance is in text space and FTm scales and
    // turns it.
    FTm = Multiply(vertical ? TMatrix{1, 0, 0, 1, 0, -ADistance} : TMatrix{1, 0, 0, 1, ADistance, 0}, FTm);
  }

  void Show(const RawByteString& AText, const TTextState& state) {
    // Text shown right after BT counts as a placement, so a following Td is judged as a real move.
    FPlaced = true;
    if (!state.Font) return;
    IFontItem& font = *state.Font;
    const bool vertical = font.GetWritingMode() == TWritingMode::wmVertical;
    const double em = std::fabs(state.Size * (vertical ? 1 : state.Scale));
    IType3Glyphs* type3_glyphs = font.GetType3Glyphs();
    // Positions are 1-based, and GetCharacterInfo moves on by the bytes it consumed.
    for (int32_t position = 1; position <= static_cast<int32_t>(AText.size());) {
      const int32_t before = position;
      int32_t code = 0, bytes = 1, unicode = -1;
      double pdf_width = 0, font_width = 0;
      font.GetCharacterInfo(AText, position, code, bytes, unicode, pdf_width, font_width);
      // Forces at least one byte of progress, or the loop would not end.
      if (position <= before) position = before + 1;
      // As the renderer does, a replacement font reads the glyphs it cannot name from the original.
      std::shared_ptr<IFontItem> original = font.GetIsSystemFont() ? font.GetOriginalFont() : nullptr;
      if (unicode == kUnmappedReplacementUnicode && original) {
        // The second reading starts at the same code but uses its own position, so the first
        // reading alone decides where the next code begins. Its code, width and Unicode value
        // replace the first ones.
        int32_t again = before;
        original->GetCharacterInfo(AText, again, code, bytes, unicode, pdf_width, font_width);
      } else {
        original.reset();
      }
      ++ShownCodes;
      // Word spacing applies only to the single-byte code 32, not to a two-byte code of the same
      // value.
      const double spacing = state.CharSpacing + (bytes == 1 && code == 32 ? state.WordSpacing : 0);
      // With width 500, size 12, character spacing 0.5 and full scale the pen moves (6 + 0.5) * 1
      // = 6.5.
      double advance = (pdf_width / 1000 * state.Size + spacing) * state.Scale;
      if (vertical) {
        double w1y = 0, vx = 0, vy = 0;
        font.GetVerticalDisplacement(code, w1y, vx, vy);
        advance = -w1y / 1000 * state.Size - spacing;  // ty = w1y * size + spacing, downwards
      }
      // As the renderer does, a Type 3 code without a glyph procedure shows nothing and only moves on.
      if (type3_glyphs && !type3_glyphs->HasGlyph(code)) {
        Advance(advance, state);
        continue;
      }
      const TMatrix device = Multiply(FTm, state.Ctm);
      double x = 0, y = 0;
      Apply(device, 0, 0, x, y);
      UnicodeString text;
      // A code without a valid Unicode value adds no text, yet it still moves the pen and can end
      // a word.
      if (FCollectText && unicode >= 0 && unicode <= 0x10FFFF) {
        UnicodeString mapped;
        AppendCodePoint(mapped, static_cast<uint32_t>(unicode));
        text = (original ? *original : font)
                   .MappedCodeStringToUnicodeString(mapped, {TCmapToUnicodeMapOption::umoReplaceNonUnicodeLigatures});
      }
      // Has to run before this glyph's text and positions are stored, as it compares with those of
      // the previous glyph.
      BreakBefore(x, y, em, device);
      Advance(advance, state);
      double ex = 0, ey = 0;
      Apply(Multiply(FTm, state.Ctm), 0, 0, ex, ey);
      AddText(text);
      // Set after AddText, because a space ends the word there and clears the flag; the space
      // itself still serves as reference for the next glyph.
      FHasGlyph = true;
      FStartX = x;
      FStartY = y;
      FEndX = ex;
      FEndY = ey;
    }
  }

  // A gap of more than 0.1 em, a step back before the previous glyph's start, or a move off the
  // previous glyph's baseline ends a word. Between sizes the larger em counts, so that an index or
  // exponent stays with its base.
  void BreakBefore(double x, double y, double AEm, const TMatrix& ADevice) {
    const double scale = std::max(std::hypot(ADevice[0], ADevice[1]), std::hypot(ADevice[2], ADevice[3]));
    if (EndsWord(x, y, std::max(AEm * scale, FLastEm), scale)) EndWord();
    // Stored after the test, since EndWord resets it to 0.
    FLastEm = AEm * scale;
  }

  bool EndsWord(double x, double y, double em, double scale) const {
    if (!FHasGlyph) return false;
    const double dx = FEndX - FStartX, dy = FEndY - FStartY;
    const double length = std::hypot(dx, dy);
    // A glyph without advance has no direction to measure along, so it never causes a break.
    if (length <= 0 || scale <= 0) return false;
    // Offsets are projected on the previous glyph's direction. If that glyph ran from 100 to 106
    // with an em of 12, a start at 107 continues the word, 108 exceeds the gap of 1.2, and 99 lies
    // before its start; an overlap such as 103 is accepted.
    const double gap = ((x - FEndX) * dx + (y - FEndY) * dy) / length;
    const double back = ((x - FStartX) * dx + (y - FStartY) * dy) / length;
    const double across = std::fabs((x - FEndX) * -dy + (y - FEndY) * dx) / length;
    return gap > 0.1 * em || back < -1e-6 * scale || across > 0.5 * em;
  }

  // Unicode's white space: the controls, the space separators and the line and paragraph separators.
  static bool IsWhiteSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
  }

  // One code may map to several characters, and white space among them cuts the word at that
  // point.
  void AddText(const UnicodeString& AText) {
    for (char16_t c : AText) {
      if (IsWhiteSpace(c)) {
        EndWord();
      } else {
        FWord += c;
      }
    }
  }

  // Clears the glyph reference even when no word is pending, so the next glyph starts afresh
  // without a comparison.
  void EndWord() {
    if (!FWord.empty() && FWords) FWords->push_back(FWord);
    FWord.clear();
    FHasGlyph = false;
    FLastEm = 0;
  }

  TPdfDocument& FDocument;
  std::shared_ptr<IPdfFontManager> FManager;
  bool FCollectText;
  std::set<std::pair<int32_t, int32_t>> FSeen;
  std::set<TPdfDictionary*> FDirect;
  std::set<TPdfStream*> FForms;
  // Points into PageWords and is not owned.
  std::vector<UnicodeString>* FWords = nullptr;
  UnicodeString FWord;
  // FTm is the pen, moved by shown text; FTlm is the start of the line, from which the line
  // operators move.
  TMatrix FTm{1, 0, 0, 1, 0, 0}, FTlm{1, 0, 0, 1, 0, 0};
  bool FHasGlyph = false;
  bool FPlaced = true;  // false between BT and the text object's first placement
  TMatrix FFormCtm{1, 0, 0, 1, 0, 0};
  // Start and end of the last glyph after the current transformation matrix, so that glyphs from
  // different text objects can be compared.
  double FStartX = 0, FStartY = 0, FEndX = 0, FEndY = 0, FLastEm = 0;
};

}  // namespace vl::fontdump
