/*
 * Passes stream calls on to an inner stream, and puts one window of bytes in front of it that
 * reads and writes share. The window starts at FBufferStart, holds FBufferCurrentSize valid bytes,
 * and its first FBufferMaxModifiedPos bytes await write-back. FPosition is the buffered stream's
 * own position, so the inner stream is repositioned before each transfer. Pending bytes reach the
 * inner stream through Flush, which has to run before the window is reloaded or the inner stream
 * is replaced.
 */
#include "BufferedStream.h"

#include <algorithm>
#include <cstring>

namespace vl {

TStreamDecorator::TStreamDecorator(TStream* AStream, bool AOwnsStream)
    : FOwnsStream(AOwnsStream), FStream(AStream) {}

TStreamDecorator::~TStreamDecorator() {
  if (FOwnsStream) delete FStream;
}

int64_t TStreamDecorator::Read(void* Buffer, int64_t Count) {
  return FStream ? FStream->Read(Buffer, Count) : 0;
}

int64_t TStreamDecorator::Write(const void* Buffer, int64_t Count) {
  return FStream ? FStream->Write(Buffer, Count) : 0;
}

int64_t TStreamDecorator::Seek(int64_t Offset, TSeekOrigin Origin) {
  return FStream ? FStream->Seek(Offset, Origin) : 0;
}

void TStreamDecorator::SetSize(int64_t NewSize) {
  if (FStream) FStream->SetSize(NewSize);
}

void TStreamDecorator::SetStream(TStream* AStream) {
  // Setting the same stream again must stop here, or an owned one would be deleted and then kept.
  if (AStream == FStream) return;
  // Runs while the old stream is still in place, so an override can write to it.
  DoBeforeStreamChange();
  if (FOwnsStream) delete FStream;
  FStream = AStream;
  DoAfterStreamChange();
}

void TStreamDecorator::DoAfterStreamChange() {
  if (FAfterStreamChange) FAfterStreamChange(this);
}

void TStreamDecorator::DoBeforeStreamChange() {
  if (FBeforeStreamChange) FBeforeStreamChange(this);
}

TBufferedStream::TBufferedStream(TStream* AStream, bool AOwnsStream) : TStreamDecorator(AStream, AOwnsStream) {
  FPosition = AStream ? AStream->GetPosition() : 0;
  LoadBuffer();
}

TBufferedStream::TBufferedStream(std::unique_ptr<TStream> AStream) : TBufferedStream(AStream.release(), true) {}

TBufferedStream::~TBufferedStream() {
  // Runs before the base destructor, which may delete the inner stream the pending bytes go to.
  try {
    Flush();
  } catch (...) {
    // A destructor cannot report the failed write-back.
  }
}

void TBufferedStream::SetBufferSize(int32_t ASize) {
  if (ASize > 0) FBufferSize = ASize;
}

bool TBufferedStream::LoadBuffer() {
  // Pending bytes go out first, since resizing or reading below overwrites them.
  Flush();
  if (FBuffer.size() != static_cast<size_t>(FBufferSize)) FBuffer.assign(static_cast<size_t>(FBufferSize), 0);
  FBufferCurrentSize = 0;
  if (TStream* inner = GetStream()) {
    inner->SetPosition(FPosition);
    FBufferCurrentSize = static_cast<int32_t>(inner->Read(FBuffer.data(), FBufferSize));
  }
  FBufferStart = FPosition;
  return FBufferCurrentSize > 0;
}

// Writes the window from its start up to the last modified byte, unmodified bytes before it
// included. After a load at 0, ten bytes written at 100 make the mark 110, so bytes 0 to 109 are
// written.
void TBufferedStream::Flush() {
  TStream* inner = GetStream();
  if (!inner || FBufferMaxModifiedPos <= 0) return;
  inner->SetPosition(FBufferStart);
  inner->WriteBuffer(FBuffer.data(), FBufferMaxModifiedPos);
  FBufferMaxModifiedPos = 0;
  // 0 means unknown: GetCalcedSize asks the inner stream again.
  FStreamSize = 0;
}

int64_t TBufferedStream::GetCalcedSize() {
  if (FStreamSize == 0 && GetStream()) FStreamSize = GetStream()->GetSize();
  // Pending bytes can reach past the inner stream's end and already count as size.
  FStreamSize = std::max(FStreamSize, FBufferStart + FBufferMaxModifiedPos);
  return FStreamSize;
}

int64_t TBufferedStream::Read(void* Buffer, int64_t Count) {
  auto* out = static_cast<uint8_t*>(Buffer);
  int64_t remaining = std::max<int64_t>(Count, 0);
  while (remaining > 0) {
    // A read of a buffer or more outside the window goes straight to the inner stream, copied once.
    if (OutsideWindow(FBufferCurrentSize) && remaining >= FBufferSize && GetStream()) {
      // The inner stream must hold the pending bytes before it is read directly.
      Flush();
      GetStream()->SetPosition(FPosition);
      const int64_t got = std::max<int64_t>(GetStream()->Read(out, remaining), 0);
      FPosition += got;
      remaining -= got;
      break;
    }
    // With 32768 bytes loaded at 0, a read of 40000 from there copies 32768, then loads the next
    // window for the other 7232.
    if (OutsideWindow(FBufferCurrentSize) && !LoadBuffer()) break;
    const int64_t offset = FPosition - FBufferStart;
    const int64_t n = std::min(remaining, FBufferCurrentSize - offset);
    std::memcpy(out, FBuffer.data() + offset, static_cast<size_t>(n));
    out += n;
    FPosition += n;
    remaining -= n;
  }
  return std::max<int64_t>(Count, 0) - remaining;
}

int64_t TBufferedStream::Write(const void* Buffer, int64_t Count) {
  const auto* in = static_cast<const uint8_t*>(Buffer);
  int64_t remaining = Count;
  while (remaining > 0) {
    // A write past the valid bytes would put stale buffer bytes into the stream: load the window there.
    const int32_t window = std::min<int32_t>(FBufferSize, static_cast<int32_t>(FBuffer.size()));
    if (OutsideWindow(window) || FPosition > FBufferStart + FBufferCurrentSize) LoadBuffer();
    const int64_t offset = FPosition - FBufferStart;
    const int64_t n = std::min(remaining, static_cast<int64_t>(FBuffer.size()) - offset);
    std::memcpy(FBuffer.data() + offset, in, static_cast<size_t>(n));
    const auto end = static_cast<int32_t>(offset + n);
    FBufferCurrentSize = std::max(FBufferCurrentSize, end);
    FBufferMaxModifiedPos = std::max(FBufferMaxModifiedPos, end);
    in += n;
    FPosition += n;
    remaining -= n;
  }
  return Count;
}

int64_t TBufferedStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t target;
  switch (Origin) {
    case TSeekOrigin::soBeginning: target = Offset; break;
    case TSeekOrigin::soCurrent: target = FPosition + Offset; break;
    case TSeekOrigin::soEnd: target = GetCalcedSize() + Offset; break;
    default: return -1;
  }
  if (target < 0) return -1;
  FPosition = target;
  // A target past the end lands on the end: with 100 bytes, seeking to 150 gives 100.
  if (GetStream()) FPosition = std::min(FPosition, GetCalcedSize());
  return FPosition;
}

void TBufferedStream::SetSize(int64_t NewSize) {
  TStreamDecorator::SetSize(NewSize);
  const int64_t keep = std::max<int64_t>(0, NewSize - FBufferStart);
  // Pending and loaded bytes past the new end are dropped. With the window at 32768, a new size of
  // 32868 keeps at most 100 of them, one of 1000 keeps none.
  if (FBufferStart + FBufferMaxModifiedPos > NewSize) FBufferMaxModifiedPos = static_cast<int32_t>(keep);
  if (FBufferStart + FBufferCurrentSize > NewSize) FBufferCurrentSize = static_cast<int32_t>(keep);
  FStreamSize = 0;
  if (GetStream()) FPosition = GetStream()->GetPosition();
}

void TBufferedStream::DoBeforeStreamChange() {
  TStreamDecorator::DoBeforeStreamChange();
  Flush();
}

void TBufferedStream::DoAfterStreamChange() {
  TStreamDecorator::DoAfterStreamChange();
  FBufferCurrentSize = 0;
  FBufferStart = 0;
  FStreamSize = 0;  // the cached size was the old stream's
  FPosition = GetStream() ? GetStream()->GetPosition() : 0;
}

}  // namespace vl
