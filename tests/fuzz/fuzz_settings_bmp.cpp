// Stored settings and BMP files on arbitrary bytes: loading keeps to the stream, and what loads stores.
#include <cstddef>
#include <cstdint>
#include <string>

#include "IncrementalWindowsBitmap.h"
#include "KV_Classes.h"
#include "Korvald.Storage.XML.h"
#include "RasterFormats.h"
#include "raster/RasterLib.h"

namespace {

// A collection item with one text, one integer and one floating-point property, so stored values
// of all three kinds get converted both ways.
class TFuzzItem : public vl::TCollectionItem {
 public:
  vl::UnicodeString Name;
  int64_t Size = 0;
  double Scale = 0;
  const vl::TPropertyTable* GetPropertyTable() const override {
    // Built on the first call and shared by every item. It names accessors of the class, not of
    // one object, so sharing it is sound, and the pointer returned stays valid until the program
    // ends.
    static const vl::TPropertyTable table = vl::TPropertyTableOf<TFuzzItem>()
                                                .Add(u"Name", &TFuzzItem::GetName, &TFuzzItem::SetName)
                                                .Add(u"Size", &TFuzzItem::GetSize, &TFuzzItem::SetSize)
                                                .Add(u"Scale", &TFuzzItem::GetScale, &TFuzzItem::SetScale);
    return &table;
  }
  vl::UnicodeString GetName() const { return Name; }
  void SetName(const vl::UnicodeString& v) { Name = v; }
  int64_t GetSize() const { return Size; }
  void SetSize(int64_t v) { Size = v; }
  double GetScale() const { return Scale; }
  void SetScale(double v) { Scale = v; }
};

class TFuzzSettings : public vl::TPersistent {
 public:
  vl::TStringList Lines;
  // The collection makes its items through this factory, which is how it comes to hold TFuzzItem
  // objects without knowing the type.
  vl::TCollection Items{[] { return std::make_unique<TFuzzItem>(); }};
  const vl::TPropertyTable* GetPropertyTable() const override {
    // The getters return addresses of members, so loading fills the lists in place and the
    // settings object keeps owning them.
    static const vl::TPropertyTable table = vl::TPropertyTableOf<TFuzzSettings>()
                                                .AddObject(u"Lines", [](TFuzzSettings& s) { return &s.Lines; })
                                                .AddObject(u"Items", [](TFuzzSettings& s) { return &s.Items; });
    return &table;
  }
};

// Loads and then saves the same object under the same root name. No exception is caught here, so
// damaged XML has to be dealt with inside LoadFromStream; a raise would end the run.
void LoadSettings(const std::string& bytes) {
  TFuzzSettings settings;
  vl::TMemoryStream in(bytes), out;
  vl::TXmlProperty(&settings, u"R").LoadFromStream(in);
  vl::TXmlProperty(&settings, u"R").SaveToStream(out);
}

// Takes the bytes through two BMP readers in turn: the incremental one, which reports failure by
// returning false, and the raster format, which may raise.
void LoadBmp(const std::string& bytes) {
  vl::TMemoryStream stream(bytes);
  vl::TIncrementalWindowsBitmap reader;
  if (reader.InitializeRead(&stream, vl::TIncrementalWindowsBitmapRowOrder::roTopDown)) {
    // One buffer as wide as the bitmap is reused for each row.
    std::vector<vl::TColor32> row(static_cast<size_t>(reader.GetBitmapWidth()));
    for (int32_t y = 0; y < reader.GetBitmapHeight(); ++y)
      if (!reader.Read(row.data(), reader.GetBitmapWidth())) break;
    // Also runs when a row failed and the loop broke off, so a read that was started is finished
    // in both cases.
    reader.FinalizeRead(true);
  }
  vl::TBitmap32 bitmap;
  try {
    vl::TBMPRasterFormat().LoadImageFromStream(stream, bitmap, 1, 0);
  } catch (const vl::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LoadSettings(bytes);
  LoadBmp(bytes);
  return 0;
}
