// The text of a long document made in parts, each part's pages in a process of its own: a page's
// text depends on nothing of the pages before it but its number.
#include <cstring>

#include "PageWorkers.h"
#include "TxtOutputDevice.h"
#include "Vellicor.ExportProducer.h"
#include "analysis/Graphic.Page.h"
#include "pdf/core/PDF.Document.h"
#include "platform/JobScope.h"
#include "platform/KV_Strings.h"

namespace vl {

namespace {

// Shorter parts save a little more time and cost more processor time: each process reads the fonts
// of its pages again.
constexpr size_t kPagesPerPart = 4;
// Each process holds its own copy of what it changes: the parts' memory stays bounded.
constexpr int32_t kMostParts = 8;

// What a part's process reported, in order, for the job to report again.
struct TPartEvent {
  enum TKind : char {
    pkError = 'e',
    pkStatus = 's',
    pkForcedStatus = 'S',
    pkStatusDetail = 'd',
    pkForcedStatusDetail = 'D',
    pkProgress = 'p',
    pkDocumentMessage = 'm',
    pkDeviceMessage = 'w',
  };
  TKind Kind;
  int32_t Position = 0, Max = 0;
  UnicodeString Text;
};

// Where each part of the listed pages begins, and the end.
std::vector<size_t> PartBounds(size_t AListed, int32_t AWorkers) {
  const size_t parts = std::clamp<size_t>(AListed / kPagesPerPart, 1, std::min(AWorkers, kMostParts));
  std::vector<size_t> bounds;
  for (size_t k = 0; k <= parts; ++k) bounds.push_back(AListed * k / parts);
  return bounds;
}

// The output page number and the document page the pages before AFrom leave for the next.
void ContinueNumbering(TGraphicPage& APage, const std::vector<int32_t>& APages, size_t AFrom) {
  int32_t output = 0;
  for (size_t i = 0; i < AFrom; ++i) output += i == 0 || APages[i] != APages[i - 1];
  APage.SetOutputPageNmb(output);
  APage.FDocPageNmb = AFrom > 0 ? APages[AFrom - 1] : -1;
}

void PutNumber(std::string& AOut, int32_t AValue) { AOut.append(reinterpret_cast<const char*>(&AValue), 4); }

bool GetNumber(std::string_view& AIn, int32_t& AValue) {
  if (AIn.size() < 4) return false;
  std::memcpy(&AValue, AIn.data(), 4);
  AIn.remove_prefix(4);
  return true;
}

// The events, each a kind, two numbers and a text; a zero byte; then the part's text.
std::string PackPart(const std::vector<TPartEvent>& AEvents, std::string_view AText) {
  std::string packed;
  for (const TPartEvent& event : AEvents) {
    const std::string text = StringToUTF8(event.Text);
    packed += event.Kind;
    PutNumber(packed, event.Position);
    PutNumber(packed, event.Max);
    PutNumber(packed, static_cast<int32_t>(text.size()));
    packed += text;
  }
  packed += '\0';
  packed += AText;
  return packed;
}

// False for bytes that are no packed part; APart keeps the text after the events.
bool UnpackEvents(std::string_view& APart, std::vector<TPartEvent>& AEvents) {
  while (!APart.empty() && APart[0] != '\0') {
    TPartEvent event{static_cast<TPartEvent::TKind>(APart[0]), 0, 0, {}};
    APart.remove_prefix(1);
    int32_t size = 0;
    if (!GetNumber(APart, event.Position) || !GetNumber(APart, event.Max) || !GetNumber(APart, size) || size < 0 ||
        APart.size() < static_cast<size_t>(size))
      return false;
    event.Text = UTF8ToString(std::string(APart.substr(0, static_cast<size_t>(size))));
    APart.remove_prefix(static_cast<size_t>(size));
    AEvents.push_back(std::move(event));
  }
  if (APart.empty()) return false;
  APart.remove_prefix(1);
  return true;
}

}  // namespace

void TExportProducer::ProcessPagesInParts(TPdfDocument& ADocument, TPdfRenderer& ARenderer,
                                          TCustomOutputDevice& ADevice, const std::vector<int32_t>& APages) {
  auto* text = dynamic_cast<TTxtOutputDevice*>(&ADevice);
  const std::vector<size_t> bounds = PartBounds(APages.size(), FPageWorkers);
  // Recognising scanned pages runs threads and asks for memory of its own in every process.
  if (!text || bounds.size() <= 2 || text->GetUsesImagePixels() || text->GetScannedPageOCR()) {
    ProcessDocumentPass(ADocument, ARenderer, ADevice, false, true, APages);
    return;
  }
  const size_t written = text->GetPageStream().size();
  TPageWorkers workers;
  for (size_t k = 1; k + 1 < bounds.size(); ++k) {
    const auto part = [&, k] {
      return ProcessPartAlone(ADocument, ARenderer, *text, APages, bounds[k], bounds[k + 1], written);
    };
    if (!workers.Start(part)) break;
  }
  ProcessDocumentPass(ADocument, ARenderer, ADevice, false, true, APages, 0, bounds[1]);
  for (size_t k = 1; k + 1 < bounds.size() && !FCancelFlag; ++k) {
    const std::optional<std::string> part = k <= workers.GetCount() ? workers.Take(k - 1, FCancelFlag) : std::nullopt;
    if (FCancelFlag) return;
    if (part && TakePart(ADocument, *text, *part)) continue;
    // A part whose process failed or never started is made here.
    ContinueNumbering(ADevice.GetPage(), APages, bounds[k]);
    ProcessDocumentPass(ADocument, ARenderer, ADevice, false, true, APages, bounds[k], bounds[k + 1]);
  }
}

std::string TExportProducer::ProcessPartAlone(TPdfDocument& ADocument, TPdfRenderer& ARenderer,
                                              TTxtOutputDevice& ADevice, const std::vector<int32_t>& APages,
                                              size_t AFrom, size_t ATo, size_t AWritten) {
  std::vector<TPartEvent> events;
  auto record = [&events](TPartEvent::TKind AKind) {
    return [&events, AKind](TObject*, const UnicodeString& AMsg) { events.push_back({AKind, 0, 0, AMsg}); };
  };
  OnError = record(TPartEvent::pkError);
  OnStatusTotal = record(TPartEvent::pkStatus);
  OnForcedStatusTotal = record(TPartEvent::pkForcedStatus);
  OnStatusDetail = record(TPartEvent::pkStatusDetail);
  OnForcedStatusDetail = record(TPartEvent::pkForcedStatusDetail);
  OnProgressTotal = [&events](TObject*, int32_t APosition, int32_t AMax) {
    events.push_back({TPartEvent::pkProgress, APosition, AMax, {}});
  };
  OnProgressDetail = nullptr;
  const size_t messages = ADocument.GetMessages().size(), warnings = ADevice.GetDeviceMessages().size();
  ContinueNumbering(ADevice.GetPage(), APages, AFrom);
  ProcessDocumentPass(ADocument, ARenderer, ADevice, false, true, APages, AFrom, ATo);
  if (FCancelFlag) throw EJobAborted();
  for (size_t i = messages; i < ADocument.GetMessages().size(); ++i)
    events.push_back({TPartEvent::pkDocumentMessage, 0, 0, ADocument.GetMessages()[i]});
  for (size_t i = warnings; i < ADevice.GetDeviceMessages().size(); ++i)
    events.push_back({TPartEvent::pkDeviceMessage, 0, 0, ADevice.GetDeviceMessages()[i]});
  return PackPart(events, std::string_view(ADevice.GetPageStream()).substr(AWritten));
}

bool TExportProducer::TakePart(TPdfDocument& ADocument, TTxtOutputDevice& ADevice, std::string_view APart) {
  std::vector<TPartEvent> events;
  if (!UnpackEvents(APart, events)) return false;
  for (const TPartEvent& event : events) {
    switch (event.Kind) {
      case TPartEvent::pkError: DoError(event.Text); break;
      case TPartEvent::pkStatus: DoStatusTotal(event.Text); break;
      case TPartEvent::pkForcedStatus: DoForcedStatusTotal(event.Text); break;
      case TPartEvent::pkStatusDetail: DoStatusDetail(event.Text); break;
      case TPartEvent::pkForcedStatusDetail: DoForcedStatusDetail(event.Text); break;
      case TPartEvent::pkProgress: DoProgressTotal(event.Position, event.Max); break;
      case TPartEvent::pkDocumentMessage: ADocument.AddMessage(event.Text); break;
      case TPartEvent::pkDeviceMessage: ADevice.AddDeviceMessage(event.Text); break;
    }
  }
  ADevice.GetPageStream() += APart;
  return true;
}

}  // namespace vl
