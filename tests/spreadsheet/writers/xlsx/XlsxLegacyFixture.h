#pragma once
// Sheets with comments, form controls and header/footer pictures for the VML and control writers: the
// drawing layer's shape options and object records, handed to the writers through the source double.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UEscherOPTRecord.h"
#include "XlsAdapter_UXlsClientData.h"
#include "XlsxLegacySource.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

namespace vl::xls::fixture {

class TLegacySourceDouble : public TXlsxModelSourceDouble {
 public:
  using TXlsxModelSourceDouble::TXlsxModelSourceDouble;
  const TXlsxSheetLegacy* SheetLegacy(int32_t sheet) const override {
    const auto found = legacy.find(sheet);
    return found == legacy.end() ? nullptr : &found->second;
  }
  std::map<int32_t, TXlsxSheetLegacy> legacy;
};

// Owns the records the shapes point to.
class TLegacyRecords {
 public:
  TEscherOPTRecord* Options(const std::u16string& name = {}) {
    options_.push_back(TEscherOPTRecord::CreateFromDataShape(nullptr, nullptr, nullptr));
    if (!name.empty()) options_.back()->Set_ShapeName(name);
    return options_.back().get();
  }
  TEscherOPTRecord* NoteOptions() {
    options_.push_back(TEscherOPTRecord::CreateFromDataNote(nullptr, nullptr, nullptr));
    return options_.back().get();
  }
  TMsObj* Keep(std::unique_ptr<TMsObj> object) {
    objects_.push_back(std::move(object));
    return objects_.back().get();
  }
  // A control or object of the factory, as the sheet drawing holds it.
  template <typename Factory>
  TXlsxLegacyShape Shape(Factory factory, int64_t shape_id, const std::u16string& name = {}) {
    TXlsxLegacyShape shape;
    shape.ShapeId = shape_id;
    shape.Options = Options(name);
    shape.ClientData = Keep(factory(id_counter_, nullptr));
    shape.Anchor = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 1, 0, 1, 0, 3, 0, 3, 0);
    return shape;
  }
  TXlsxComment Comment(int32_t row, int32_t col, const std::u16string& author, const std::u16string& text,
                       int64_t shape_id = 1025) {
    TXlsxComment comment;
    comment.Row = row;
    comment.Col = col;
    comment.Author = author;
    comment.Text = TRichString(text);
    comment.Shape.ShapeId = shape_id;
    comment.Shape.Options = NoteOptions();
    comment.Shape.ClientData = Keep(TMsObj::CreateEmptyNote(id_counter_, nullptr, true));
    comment.Shape.Anchor = TClientAnchor::Create(TWbAnchorType::DontMoveAndDontResize, row, 10, col + 1, 15, row + 4, 16,
                                                 col + 3, 2);
    comment.Shape.Fill = TXlsxShapePaint{true, TDrawingColor::FromRgb(255, 255, 225)};
    comment.Shape.TextBox = TXlsxTextBox{};
    comment.Shape.TextBox->HasText = true;
    comment.Shape.TextBox->Text = comment.Text;
    return comment;
  }

 private:
  int32_t id_counter_ = 0;
  std::vector<std::unique_ptr<TEscherOPTRecord>> options_;
  std::vector<std::unique_ptr<TMsObj>> objects_;
};

// The n-th occurrence (from 0) of the element's whole text, or its start tag when it is empty; empty when
// there is no such occurrence.
inline std::string NthElement(const std::string& text, const std::string& name, size_t n = 0) {
  size_t start = 0, k = 0;
  for (;; ++start) {
    start = text.find("<" + name, start);
    if (start == std::string::npos) return {};
    const char after = text[start + name.size() + 1];
    if ((after == ' ' || after == '>' || after == '/') && k++ == n) break;
  }
  const size_t close = text.find('>', start);
  if (text[close - 1] == '/') return text.substr(start, close + 1 - start);
  const size_t end = text.find("</" + name + ">", start);
  return text.substr(start, end + name.size() + 3 - start);
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace vl::xls::fixture
