/*
 * Lets shape tests run without a real presentation: one type answers the calls a shape makes on
 * its owner from plain members, the other builds a small drawing to put shapes in. Tests can fill
 * or inspect those members directly, before and after a call. Objects and sounds pile up over the
 * calls, so numbers handed out depend on what was added earlier.
 */
#pragma once
// A slide's drawing and a presentation stand-in for the shape tests.
#include <memory>
#include <vector>

#include "PPT.Records.ExObjects.h"
#include "PPT.Shapes.h"
#include "platform/KV_Strings.h"

namespace vl::ppt::test {

class TFakePresentation : public TShapesOwner {
 public:
  TPowerPointImages images;
  TEscherBStoreContainer store;
  std::vector<UnicodeString> fonts{u"Times New Roman"};
  TExObjList objects;
  std::vector<std::unique_ptr<TSound>> sounds;

  TPowerPointImages& GetImages() override { return images; }
  TEscherBStoreContainer* GetBStoreContainer() override { return &store; }
  UnicodeString GetFontName(int32_t AIndex) override {
    return AIndex >= 0 && AIndex < static_cast<int32_t>(fonts.size()) ? fonts[static_cast<size_t>(AIndex)] : u"";
  }
  // Case is ignored, and an unknown name is appended: "times new roman" gives 0, a first "Arial"
  // gives 1.
  int32_t GetFontIndex(const UnicodeString& AName, uint8_t& ACharSet) override {
    ACharSet = 0;
    for (size_t i = 0; i < fonts.size(); ++i)
      if (LowerCase(fonts[i]) == LowerCase(AName)) return static_cast<int32_t>(i);
    fonts.push_back(AName);
    return static_cast<int32_t>(fonts.size()) - 1;
  }
  int32_t AddHyperlink(TExHyperlink*& AHyperlink, TExHyperlink9*& AHyperlink9) override {
    const int32_t id = objects.HyperlinkCount() + 1;
    AHyperlink = objects.AddNew<TExHyperlink>();
    AHyperlink->SetObjectID(id);
    AHyperlink9 = nullptr;
    if (objects.GetObjectSeed() < id) objects.SetObjectSeed(id);
    return id;
  }
  TExObjList* GetExObjList() override { return &objects; }
  // The count includes the new sound, so the first call sets 1. Pointers returned earlier stay
  // valid when the vector grows.
  TSound* AddSound(int32_t& ACount) override {
    sounds.push_back(std::make_unique<TSound>());
    ACount = static_cast<int32_t>(sounds.size());
    return sounds.back().get();
  }
};

// A drawing as a new slide has it: the drawing atom, the group with its own shape, and the background.
struct TSlideDrawing {
  TEscherDgContainer drawing;
  TEscherDrawingRecord* atom;
  explicit TSlideDrawing(bool with_background = true) {
    atom = drawing.AddNew<TEscherDrawingRecord>();
    atom->LastShapeID = 2049;
    auto* group = drawing.AddNew<TEscherGroupShapesContainer>();
    auto* group_shape = group->AddNew<TEscherShapesContainer>()->GetShapesAtom();
    group_shape->ShapeID = 2048;
    group_shape->Flags = {TEscherShapeFlag::sfGroup, TEscherShapeFlag::sfPatriarch};
    auto* background = drawing.AddNew<TEscherShapesContainer>()->GetShapesAtom();
    background->ShapeID = 2049;
    background->SetShapeType(1);
    // Without the flag the shape itself is still there, so LastShapeID stays right.
    if (with_background) background->Flags.Include(TEscherShapeFlag::sfBackground);
  }
};

}  // namespace vl::ppt::test
