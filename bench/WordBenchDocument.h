// The Word document of the Word benchmarks: 50 paragraphs of three runs, one 5 x 5 table and two
// shared pictures per page.
#pragma once

#include <memory>
#include <string>

#include "Office.Document.h"
#include "WordML.Document.h"
#include "WordML.Shapes.h"
#include "WordML.Tables.h"

namespace bench {

// Builds a Word document in memory whose content grows in step with the page count: each page
// becomes a section of its own, filled with text paragraphs, then a table, then one paragraph that
// holds the pictures. Nothing is saved or timed here; the caller owns the returned document.
constexpr int kParagraphs = 50;
constexpr int kTableSize = 5;

inline std::unique_ptr<vl::TWordDocument> BuildWordDocument(int pages) {
  auto word = std::make_unique<vl::TWordDocument>();
  word->NewDocument();
  word->FDocument->GetCoreProperties().FCreatedUTC = 45000;
  // Filler of two lengths and two byte values, made once before the page loop, so the two pictures
  // differ from each other while each repeats its bytes in every section. The bytes carry no PNG
  // signature; the format is set by hand after loading.
  const std::string pictures[] = {std::string(30000, '\x11'), std::string(40000, '\x22')};
  for (int page = 0; page < pages; ++page) {
    vl::TWordMLSection* section = word->FDocument->FBody->AddSection();
    for (int p = 0; p < kParagraphs; ++p) {
      vl::TWordMLParagraph* paragraph = section->AddParagraph();
      for (int r = 0; r < 3; ++r) {
        vl::TWordMLRun* run = paragraph->AddRun();
        // Only the middle run is bold, so neighbouring runs of a paragraph differ in their
        // formatting.
        run->FProperties.FBold = r == 1;
        run->FProperties.FFontSize = 22;
        run->AddText()->Text = u"Words of a paragraph on a page of the document, run " + vl::IntToStr(r) + u". ";
      }
    }
    vl::TWordMLTable* table = section->AddTable();
    for (int c = 0; c < kTableSize; ++c) table->AddColumn()->FWidth = 1800;
    for (int r = 0; r < kTableSize; ++r) {
      vl::TWordMLTableRow* row = table->AddRow();
      for (int c = 0; c < kTableSize; ++c) row->AddCell()->AddParagraph()->AddRun()->AddText()->Text = u"cell";
    }
    vl::TWordMLParagraph* holder = section->AddParagraph();
    for (const std::string& bytes : pictures) {
      vl::TWordMLPicture* picture = holder->AddPicture();
      vl::TMemoryStream stream(bytes);
      picture->LoadFromStream(stream);
      picture->FPictureFormat = vl::TWordMLPictureFormat::wpfPNG;
      picture->FWidth = picture->FHeight = 50;
    }
  }
  return word;
}

}  // namespace bench
