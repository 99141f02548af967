/*
 * Models an option as a small tagged value and a shape's options as a map from option number to
 * such values. Callers fill a list with Add or the typed setters and read it through the typed
 * getters, each of which names the interpretation it wants, because the list does not record
 * whether a number is an integer, a fixed-point value or a set of flags. The caller must therefore
 * read an option the way it was written. A drawing hyperlink can also be set directly, and it is
 * kept beside the map.
 */
#pragma once
// The numbered Office Drawing options of a shape with typed access: integers, 16.16 fixed point,
// boolean bit pairs, texts in three encodings, byte arrays and hyperlinks.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "KV_Strings.h"
#include "UHLinkRecord.h"

namespace vl::xls {

using TShapeOption = int32_t;
// One flat number space that keys the map. Three of these also steer the code: kOptWordArtRtfText
// and kOptUtf8Text select a text encoding, and kOptShapeHyperlink is the one option for which a
// directly set link is returned.
inline constexpr TShapeOption kOptRotation = 0x0004, kOptProtectionBooleans = 0x007F, kOptTextLeft = 0x0081,
                              kOptTextTop = 0x0082, kOptTextRight = 0x0083, kOptTextBottom = 0x0084,
                              kOptTextWrapMode = 0x0085, kOptTextAnchor = 0x0087, kOptTextFlow = 0x0088,
                              kOptTextBooleans = 0x00BF, kOptWordArtText = 0x00C0, kOptWordArtRtfText = 0x00C1,
                              kOptPictureFileName = 0x0105, kOptFillType = 0x0180, kOptFillColor = 0x0181,
                              kOptFillBlip = 0x0186, kOptFillWidth = 0x0189, kOptFillHeight = 0x018A,
                              kOptUtf8Text = 0x030C, kOptShapeName = 0x0380, kOptAlternativeText = 0x0381,
                              kOptShapeHyperlink = 0x0382, kOptAdjustValue1 = 0x0147, kOptAdjustValue2 = 0x0148,
                              kOptFillOpacity = 0x0182, kOptFillBackColor = 0x0183, kOptFillBackOpacity = 0x0184,
                              kOptFillAngle = 0x018B, kOptFillFocus = 0x018C, kOptFillShadeColors = 0x0197,
                              kOptFillBooleans = 0x01BF, kOptLineColor = 0x01C0, kOptLineOpacity = 0x01C1,
                              kOptLineBackColor = 0x01C2, kOptLineWidth = 0x01CB, kOptLineDashing = 0x01CE,
                              kOptLineStartArrowhead = 0x01D0, kOptLineEndArrowhead = 0x01D1,
                              kOptLineStartArrowWidth = 0x01D2, kOptLineStartArrowLength = 0x01D3,
                              kOptLineEndArrowWidth = 0x01D4, kOptLineEndArrowLength = 0x01D5,
                              kOptLineBooleans = 0x01FF, kOptShadowColor = 0x0201, kOptShadowHighlight = 0x0202,
                              kOptShadowOpacity = 0x0204;

// TShapeOptionValueTypeRTTI switches on these numbers, so the two must change together.
enum class TShapeOptionValueType : int32_t { Empty = 0, Number = 1, ByteArray = 2 };
UnicodeString TShapeOptionValueTypeRTTI(int32_t value);

using TSharedBytes = std::shared_ptr<const TBytes>;

// The kind decides which of the other two fields counts. There are no setters, so a value changes
// only by being assigned as a whole, and copying it is cheap because byte arrays are shared.
class TShapeOptionValue {
 public:
  TShapeOptionValue() = default;
  static TShapeOptionValue Create(int64_t number);
  // Keeps the caller's instance, which matters for equality; a null pointer gives an empty array,
  // not an empty value.
  static TShapeOptionValue Create(TSharedBytes bytes);
  static TShapeOptionValue Create(const TShapeOptionValue& other) { return other; }
  static TShapeOptionValue Null() { return {}; }
  TShapeOptionValue Clone() const { return *this; }

  TShapeOptionValueType ValueType() const { return kind_; }
  bool IsNull() const { return kind_ == TShapeOptionValueType::Empty; }
  bool Get_IsEmpty() const { return IsNull(); }
  bool HasValue() const { return !IsNull(); }
  bool Get_IsNumber() const { return kind_ == TShapeOptionValueType::Number; }
  bool Get_IsByteArray() const { return kind_ == TShapeOptionValueType::ByteArray; }
  // True for any byte array, whatever its content; the bytes are parsed only in Get_AsHyperlink.
  bool Get_IsHyperlink() const { return Get_IsByteArray(); }
  // Error 185 unless the value is a number.
  int64_t Get_AsNumber() const;
  // Empty unless the value is a byte array.
  TBytes Get_AsByteArray() const;
  // Gives access without copying the bytes; null unless the value is a byte array.
  const TSharedBytes& SharedBytes() const { return bytes_; }
  // Error 185 unless the value is a byte array.
  TDrawingHyperlink Get_AsHyperlink() const;
  void CheckValueType(TShapeOptionValueType kind) const;

  // An empty value equals nothing; byte arrays are equal only as one instance.
  bool Equals(const TShapeOptionValue& other) const;
  // The plain negation of Equals, so two empty values count as different; use IsNull to test for
  // emptiness.
  bool operator!=(const TShapeOptionValue& other) const { return !Equals(other); }

 private:
  TShapeOptionValueType kind_ = TShapeOptionValueType::Empty;
  int64_t number_ = 0;
  // Points to const bytes, so copies of a value can share one array without changing it for each
  // other.
  TSharedBytes bytes_;
};

// The getters that take a default return it for a missing option and for one of the wrong kind, so
// callers need no check of their own.
class IShapeOptionList {
 public:
  virtual ~IShapeOptionList() = default;
  // Replaces a value already stored under the option, and stores it as given, even when it matches
  // a default.
  virtual void Add(TShapeOption option, const TShapeOptionValue& value) = 0;
  virtual int64_t AsLong(TShapeOption option, int64_t default_value) const = 0;
  // Setting the default value removes the option, so it also disappears from Get_Keys.
  virtual void SetLong(TShapeOption option, int64_t value, int64_t default_value) = 0;
  virtual int64_t AsSignedLong(TShapeOption option, int64_t default_value) const = 0;
  virtual int32_t AsInt32(TShapeOption option, int32_t default_value) const = 0;
  virtual uint32_t AsUInt32(TShapeOption option, uint32_t default_value) const = 0;
  virtual double As1616(TShapeOption option, double default_value) const = 0;
  // Compares with the default exactly, before any conversion, so a value that differs by less than
  // 1/65536 is still stored.
  virtual void Set1616(TShapeOption option, double value, double default_value) = 0;
  // Each flag is a pair: bit holds the value and bit + 16 says that it is set. The range is 0 to
  // 15, and outside it the default is returned.
  virtual bool AsBool(TShapeOption option, bool default_value, int32_t bit) const = 0;
  // Always marks the flag as set, also for false, so it then overrides any default; a bit outside
  // 0 to 15 changes nothing.
  virtual void SetBool(TShapeOption option, bool value, int32_t bit) = 0;
  virtual UnicodeString AsUnicodeString(TShapeOption option, const UnicodeString& default_value) const = 0;
  // Empty both for a missing option and for a number, so the result alone does not tell these from
  // an empty array.
  virtual TBytes AsByteArray(TShapeOption option) const = 0;
  virtual void SetDrawingHyperLink(const TDrawingHyperlink& link) = 0;
  virtual TDrawingHyperlink AsHyperLink(TShapeOption option, const TDrawingHyperlink& default_value) const = 0;
  virtual std::shared_ptr<IShapeOptionList> Clone() const = 0;
  // In ascending order of option number, as the map is sorted.
  virtual std::vector<TShapeOption> Get_Keys() const = 0;
  // Returns a copy, so changing it leaves the list as it was; a missing option gives the empty
  // value.
  virtual TShapeOptionValue Get_Item(TShapeOption option) const = 0;
  virtual bool Equals(const IShapeOptionList& other) const = 0;
};

using IShapeOptionListPtr = std::shared_ptr<IShapeOptionList>;

class TShapeOptionList : public IShapeOptionList {
 public:
  void Add(TShapeOption option, const TShapeOptionValue& value) override { values_[option] = value; }
  int64_t AsLong(TShapeOption option, int64_t default_value) const override;
  void SetLong(TShapeOption option, int64_t value, int64_t default_value) override;
  int64_t AsSignedLong(TShapeOption option, int64_t default_value) const override;
  int32_t AsInt32(TShapeOption option, int32_t default_value) const override;
  uint32_t AsUInt32(TShapeOption option, uint32_t default_value) const override;
  double As1616(TShapeOption option, double default_value) const override;
  void Set1616(TShapeOption option, double value, double default_value) override;
  bool AsBool(TShapeOption option, bool default_value, int32_t bit) const override;
  void SetBool(TShapeOption option, bool value, int32_t bit) override;
  UnicodeString AsUnicodeString(TShapeOption option, const UnicodeString& default_value) const override;
  TBytes AsByteArray(TShapeOption option) const override;
  // Leaves the map alone, so Get_Item and Get_Keys do not show this link; AsHyperLink does, for
  // kOptShapeHyperlink.
  void SetDrawingHyperLink(const TDrawingHyperlink& link) override { hyperlink_ = link; }
  TDrawingHyperlink AsHyperLink(TShapeOption option, const TDrawingHyperlink& default_value) const override;
  IShapeOptionListPtr Clone() const override;
  std::vector<TShapeOption> Get_Keys() const override;
  TShapeOptionValue Get_Item(TShapeOption option) const override;
  bool Equals(const IShapeOptionList& other) const override;

  // Static, as it needs no list: it also decodes fixed-point numbers that come from elsewhere.
  static double Get1616(int64_t number);

 private:
  std::map<TShapeOption, TShapeOptionValue> values_;
  // Without a value, AsHyperLink goes on to the bytes in the map.
  TDrawingHyperlink hyperlink_;
};

IShapeOptionListPtr TShapeOptionList_Create();
bool TShapeOptionList_IsASCII(TShapeOption option);
bool TShapeOptionList_IsUTF8(TShapeOption option);
inline double TShapeOptionList_Get1616(int64_t number) { return TShapeOptionList::Get1616(number); }
// 16.16 fixed point: the whole part below the value times 65536, plus the fraction's low 16 bits; as a
// signed number, and kept to 32 bits.
int64_t Signed1616(double value);
// The unsigned form of the same bits: -1.5 gives 0xFFFE8000, which Get1616 reads back as -1.5.
uint32_t To1616(double value);
// Option texts in the option's encoding (ASCII, UTF-8 or UTF-16LE), with one terminating zero
// character; decoding drops every trailing zero character.
UnicodeString DecodeOptionText(TShapeOption option, const TBytes& bytes);
// Adds a terminator even to an empty text, giving 1 byte in ASCII or UTF-8 and 2 in UTF-16LE. In
// ASCII a character from 0x80 up becomes '?', so such text does not survive a round trip.
TBytes EncodeOptionText(TShapeOption option, const UnicodeString& text);

}  // namespace vl::xls
