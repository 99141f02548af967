// render_trace FILE.pdf [PAGE]: interprets a page (1-based) or every page on the recording device
// and prints one line per device call. With --null the device overrides nothing and draws no
// images; the program then prints only the page and command counts.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/PdfProgress.h"
#include "render/RecordingDevice.h"
#include "render/RenderPage.h"
#include "render/TestFonts.h"

using namespace vl;

namespace {

int RenderTraceUsage() {
  std::fprintf(stderr, "usage: render_trace [--null] FILE.pdf [PAGE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool null = false;
  std::string file;
  int page = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--null") == 0)
      null = true;
    else if (file.empty())
      file = argv[i];
    else
      page = std::atoi(argv[i]);
  }
  if (file.empty()) return RenderTraceUsage();
  TPdfDocument document;
  if (!document.OpenDocument(UTF8ToString(file), true)) {
    std::fprintf(stderr, "cannot open %s\n", file.c_str());
    return 1;
  }
  test::TRecordingDevice recorder;
  recorder.Print = true;
  recorder.RenderType3Options = {TRenderType3Option::roRenderAsText};
  TPdfOutputDevice nothing;
  nothing.SetRenderImages(false);
  TPdfOutputDevice& device = null ? nothing : static_cast<TPdfOutputDevice&>(recorder);
  TPdfRenderer renderer(&device, document.GetPdfObjectManager(), test::TestFontManager(document.GetPdfFontManager()));
  auto progress = std::make_shared<TPdfProgressObject>();
  progress->SetOnError([](TObject*, const UnicodeString& AText) { std::printf("error event: %s\n", StringToUTF8(AText).c_str()); });
  renderer.SetProgress(progress);
  const int32_t count = document.GetPageCount();
  int64_t commands = 0;
  for (int32_t i = page > 0 ? page - 1 : 0; i < (page > 0 ? std::min(page, count) : count); ++i) {
    if (!null) std::printf("page %d\n", i + 1);
    // Counted before the page is drawn, which frees the commands.
    try {
      TPdfCustomContentStream* content = document.GetPages()->GetPageAttributes(i)->GetPdfContentStream();
      if (TPSObjectList* list = content ? content->GetPostScriptList() : nullptr) commands += list->GetCount();
    } catch (const std::exception&) {
    }
    const std::string failure = test::RenderPdfPage(document, i, renderer, device);
    if (!failure.empty()) std::printf("error: %s\n", failure.c_str());
  }
  std::printf("pages %d commands %lld\n", count, static_cast<long long>(commands));
  return 0;
}
