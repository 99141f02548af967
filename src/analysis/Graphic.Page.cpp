#include "analysis/Graphic.Page.h"

namespace vl {

TGraphicPage::TGraphicPage()
    : FPageStructTree(std::make_unique<TGraphicPageStructTree>()),
      FGraphicObjects(std::make_unique<TGraphicObjects>()) {
  SetProgress(std::make_shared<TPdfProgressObject>());
}

TGraphicPage::~TGraphicPage() = default;

void TGraphicPage::SetProgress(std::shared_ptr<IPdfProgress> Value) {
  FProgress = std::move(Value);
  FGraphicObjects->SetProgress(FProgress);
}

}  // namespace vl
