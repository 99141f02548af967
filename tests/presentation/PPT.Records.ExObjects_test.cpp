// Hyperlink, sound, media and interaction records, and the view and slide-show atoms.
#include <gtest/gtest.h>

#include "PPT.Records.ExObjects.h"
#include "PPT.Records.View.h"
#include "PptTestSupport.h"

namespace vl::ppt {
namespace {

using test::Bytes;
using test::Hex;
using test::LoadAs;
using test::Saved;

// Children are added in a fixed order here, because the index checks further down depend on it:
// object id first, then target, then friendly name.
TEST(ExObjectRecords, HyperlinksAndTheObjectSeed) {
  TExObjList list;
  for (int id = 1; id <= 3; ++id) {
    auto* link = list.AddNew<TExHyperlink>();
    link->SetObjectID(id);
    link->SetTarget(u"https://example.org/" + IntToStr(id));
    link->SetFriendlyName(u"friend");
  }
  // With no list atom the seed reads -1. Setting it creates the atom at index 0, in front of the
  // three links that were added earlier.
  EXPECT_EQ(list.GetObjectSeed(), -1);
  list.SetObjectSeed(3);
  EXPECT_EQ(list.GetItem(0)->RecordType, rtExObjListAtom);
  EXPECT_EQ(list.GetObjectSeed(), 3);
  EXPECT_EQ(list.HyperlinkCount(), 3);
  // The index counts hyperlinks, not children: the atom now sits at child 0, yet index 2 still
  // gives the link with id 3. An index past the end gives null.
  EXPECT_EQ(list.GetHyperLink(2)->GetObjectID(), 3);
  EXPECT_EQ(list.GetHyperLink(3), nullptr);

  // Children in the order of the setters; texts read back from a loaded copy, whose string atoms are
  // kept as bytes.
  TExHyperlink* link = list.GetHyperLink(0);
  EXPECT_EQ(link->GetItem(1)->GetInstance(), 1);
  EXPECT_EQ(link->GetItem(2)->GetInstance(), 0);
  auto loaded = LoadAs<TExObjList>(Saved(list));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetHyperLink(1)->GetTarget(), u"https://example.org/2");
  EXPECT_EQ(loaded->GetHyperLink(1)->GetFriendlyName(), u"friend");
  EXPECT_EQ(loaded->GetHyperLink(1)->GetLocation(), u"");
  EXPECT_EQ(Hex(Saved(*loaded)), Hex(Saved(list)));

  TExHyperlink9 extension;
  extension.GetHyperlinkAtom()->ObjectID = 2;
  extension.SetScreenTip(u"tip");
  EXPECT_EQ(extension.GetScreenTip(), u"tip");
  EXPECT_EQ(extension.Count(), 2);
}

TEST(ExObjectRecords, SoundsAndWaveReferences) {
  TExWAVAudioEmbedded wave;
  // The result is a running number from 1. One call adds two children, a media atom and a record
  // of type 4115 (0x1013), so two calls make four.
  EXPECT_EQ(wave.AddSoundReference(7, 1500), 1);
  EXPECT_EQ(wave.AddSoundReference(8, 20), 2);
  ASSERT_EQ(wave.Count(), 4);
  const uint16_t types[] = {rtExMediaAtom, 4115, rtExMediaAtom, 4115};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(wave.GetItem(i)->RecordType, types[i]);
  // Instance 1 in the header, then an 8-byte body: id 7 and 1500, which is 0x5DC, both as 32-bit
  // little-endian numbers.
  EXPECT_EQ(Hex(Saved(*wave.GetItem(1))), "10 00 13 10 08 00 00 00 07 00 00 00 DC 05 00 00");

  TSound sound;
  ASSERT_EQ(sound.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sound.GetItem(i)->GetInstance(), i);
  // A new sound has three children, with instances 0 to 2. The first request appends the data
  // record as the fourth, and a second request returns that same record.
  TSoundData* data = sound.GetSoundData();
  EXPECT_EQ(sound.IndexOf(data), 3);
  EXPECT_EQ(sound.GetSoundData(), data);

  TSoundData short_body;
  // One byte short of the 60-byte header, so there is no rate to divide by and the length is 0.
  short_body.Data.assign(59, 1);
  EXPECT_EQ(short_body.GetSoundLength(), 0);
  // 8000 bytes a second, 4000 bytes of samples after the 60-byte header: half a second.
  TMemoryStream file(std::string(60 + 4000, '\0'));
  // Bytes 40 and 41 form 0x1F40, that is 8000. The length comes out in milliseconds: 4000 * 1000 /
  // 8000 = 500.
  file.Data()[40] = 0x40;
  file.Data()[41] = 0x1F;
  // The import must take the whole file, wherever the stream happens to stand.
  file.SetPosition(123);
  TSoundData imported;
  imported.ImportFromStream(file);
  EXPECT_EQ(imported.Data.size(), 4060u);
  EXPECT_EQ(imported.GetSoundLength(), 500);

  TSoundCollectionContainer collection;
  EXPECT_EQ(Hex(Saved(collection)), "0F 00 E4 07 0C 00 00 00 00 00 E5 07 04 00 00 00 01 00 00 00");
}

TEST(ExObjectRecords, InteractionAndAnimationFlags) {
  const std::pair<TPPTHyperlinkType, const char*> types[] = {
      {TPPTHyperlinkType::htUrl, "08"}, {TPPTHyperlinkType::htNull, "FF"}, {TPPTHyperlinkType::htCustomShow, "06"}};
  for (const auto& [type, byte] : types) {
    TInteractiveInfoAtom atom;
    atom.HyperlinkType = type;
    // The offset skips the 8-byte record header and then 12 bytes of body.
    EXPECT_EQ(Hex(Saved(atom).substr(8 + 12, 1)), byte);
  }
  TInteractiveInfoAtom flagged;
  flagged.Flags = {TInteractiveFlag::ifAnimated, TInteractiveFlag::ifVisited};
  flagged.ActionType = TPPTInteractiveAction::iaHyperlinkAction;
  const std::string bytes = Saved(flagged);
  // In the body, byte 8 is the action (4), byte 11 the two flags (1 + 8 = 9) and byte 12 the
  // hyperlink type, FF when none was set.
  EXPECT_EQ(Hex(bytes), "00 00 F3 0F 10 00 00 00 00 00 00 00 00 00 00 00 04 00 00 09 FF 00 00 00");
  std::string four = bytes;
  // Byte 20 of the record is the hyperlink type again. The value 4 loads as htNull, just as FF
  // does.
  four[20] = 4;
  auto loaded = LoadAs<TInteractiveInfoAtom>(four);
  EXPECT_EQ(loaded->HyperlinkType, TPPTHyperlinkType::htNull);
  EXPECT_EQ(loaded->Flags, flagged.Flags);

  TAnimationInfoAtom animation;
  animation.Flags = {TAnimationFlag::afAutomatic, TAnimationFlag::afHide};
  const std::string animated = Saved(animation);
  EXPECT_EQ(Hex(animated.substr(12, 4)), "04 10 00 00");
  EXPECT_EQ(Hex(animated.substr(8, 4)), "00 00 00 07");
  EXPECT_EQ(LoadAs<TAnimationInfoAtom>(animated)->Flags, animation.Flags);
}

TEST(ViewRecords, KeptBodiesAndDecodedFields) {
  std::string view_info = Bytes("00 00 FD 03 34 00 00 00");
  // The last value is 51 * 5 = 255, so the values fit a byte and do not repeat. The body is saved
  // back as loaded, while the dumped scales stay 0.
  for (int i = 0; i < 52; ++i) view_info += static_cast<char>(i * 5);
  auto view = LoadAs<TViewInfoAtom>(view_info);
  EXPECT_EQ(Hex(Saved(*view)), Hex(view_info));
  EXPECT_EQ(StringToUTF8(view->AsString()),
            "Current scale: X-Axis scaling: Numerator: 0; Denumerator: 0; Y-Axis scaling: Numerator: 0; Denumerator: 0");

  auto point = LoadAs<TGPointAtom>(Bytes("00 00 DA 0B 08 00 00 00 01 00 00 00 02 00 00 00"));
  EXPECT_EQ(point->X, 1);
  EXPECT_EQ(point->Y, 2);

  // Six bytes instead of four: the fields stay 0 and are saved as 0, but the two surplus bytes are
  // kept. The four-byte body below is decoded.
  auto footers = LoadAs<THeadersFootersAtom>(Bytes("00 00 DA 0F 06 00 00 00 05 00 3F 00 AA BB"));
  EXPECT_EQ(footers->FormatID, 0);
  EXPECT_EQ(footers->Flags, 0);
  EXPECT_EQ(Hex(Saved(*footers)), "00 00 DA 0F 06 00 00 00 00 00 00 00 AA BB");
  EXPECT_EQ(LoadAs<THeadersFootersAtom>(Bytes("00 00 DA 0F 04 00 00 00 05 00 3F 00"))->Flags, 0x3F);

  TSSDocInfoAtom show;
  EXPECT_EQ(show.GetFlags(), TDocInfoAtomFlags{TDocInfoAtomFlag::diaAutoAdvance});
  show.iFlags = 0x0009;
  EXPECT_EQ(show.GetFlags(), (TDocInfoAtomFlags{TDocInfoAtomFlag::diaAutoAdvance, TDocInfoAtomFlag::diaUseNamedShow}));
  // The name is cut to 32 characters on saving, so the record keeps its size of 88 bytes, and a
  // name filling the whole field still reads back.
  show.NamedShow = UnicodeString(40, u'n');
  const std::string saved = Saved(show);
  ASSERT_EQ(saved.size(), 88u);
  auto reloaded = LoadAs<TSSDocInfoAtom>(saved);
  EXPECT_EQ(reloaded->NamedShow, UnicodeString(32, u'n'));
  EXPECT_EQ(reloaded->PenColor, 255u);
  EXPECT_EQ(reloaded->RestartTime, -1);
}

}  // namespace
}  // namespace vl::ppt
