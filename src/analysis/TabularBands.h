#pragma once
// A table without rules between paragraphs shares its segment with the running text around it when
// no wide gap parts them. The band of lines whose texts stand in aligned columns becomes a segment of
// its own, so that the table is classified and built apart from the paragraphs; a segment that is all
// band is marked as one.
namespace vl {

class TGraphicPage;
class TPdfSegmentList;

void SplitTabularBands(TGraphicPage& APage, TPdfSegmentList& ASegments);

}  // namespace vl
