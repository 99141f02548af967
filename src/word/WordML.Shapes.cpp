/*
 * Builds up shapes and passes the document-data link down to the ones that need it. A group hands
 * its link to each picture or nested group it creates, and a picture shares it with its binary
 * data, through which image bytes are stored and read back.
 */
#include "WordML.Shapes.h"

#include "WordML.Document.h"
#include "WordML.Tables.h"
#include "WordML.ZOrder.h"

namespace vl {

// One segment takes exactly three entries; the curve starts at the point already last in the path,
// so a MoveTo or LineTo comes first.
void TVMLPath::Bezier(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) {
  FPoints.push_back({AX1, AY1, TVMLPointType::vmlPointType_CurveTo});
  FPoints.push_back({AX2, AY2, TVMLPointType::vmlPointType_CurveTo});
  FPoints.push_back({AX3, AY3, TVMLPointType::vmlPointType_CurveTo});
}

TWordMLParagraph* TWordMLTextBox::AddParagraph() { return AddNew<TWordMLParagraph>(); }

TWordMLTable* TWordMLTextBox::AddTable() { return AddNew<TWordMLTable>(); }

void TWordMLPicture::SetInternalDocumentData(TWordMLDocumentData* AData) {
  FInternalDocumentData = AData;
  FBinaryData.FInternalDocumentData = AData;
}

bool TWordMLPicture::LoadFromStream(TStream& APictureData) {
  if (!FInternalDocumentData) return false;
  APictureData.SetPosition(0);
  return FBinaryData.WriteDataStream(APictureData);
}

// Fails without the link, so set it first.
bool TWordMLPicture::SaveToStream(TStream& APictureData) {
  if (!FInternalDocumentData) return false;
  FBinaryData.ReadDataStream(APictureData);
  APictureData.SetPosition(0);
  return true;
}

TWordMLPicture* TWordMLShapeGroup::AddPicture() {
  TWordMLPicture* picture = AddNew<TWordMLPicture>();
  picture->SetInternalDocumentData(FInternalDocumentData);
  return picture;
}

TWordMLShapeGroup* TWordMLShapeGroup::AddGroup() {
  TWordMLShapeGroup* group = AddNew<TWordMLShapeGroup>();
  // Copied once: a link set on the parent later does not reach this group.
  group->FInternalDocumentData = FInternalDocumentData;
  return group;
}

void TWordMLShapeGroup::PrepareGroupedShapes(const TWordMLSectionProperties& ASectionProperties) {
  PrepareShapeGroup(*this, ASectionProperties);
}

}  // namespace vl
