#pragma once
// A stream that forwards to an inner stream, and a 32 KB read-and-write buffer in front of one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "KV_Classes.h"

namespace vl {

class TStreamDecorator;
using TStreamChangeEvent = std::function<void(TStreamDecorator* sender)>;

class TStreamDecorator : public TStream {
 public:
  TStreamDecorator(TStream* AStream, bool AOwnsStream);
  ~TStreamDecorator() override;
  TStreamDecorator(const TStreamDecorator&) = delete;
  TStreamDecorator& operator=(const TStreamDecorator&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;

  TStream* GetStream() const { return FStream; }
  // Replaces the inner stream (freeing an owned one); the same stream does nothing.
  void SetStream(TStream* AStream);
  bool GetOwnsStream() const { return FOwnsStream; }
  void SetOwnsStream(bool AOwnsStream) { FOwnsStream = AOwnsStream; }
  const TStreamChangeEvent& GetAfterStreamChange() const { return FAfterStreamChange; }
  void SetAfterStreamChange(TStreamChangeEvent AEvent) { FAfterStreamChange = std::move(AEvent); }
  const TStreamChangeEvent& GetBeforeStreamChange() const { return FBeforeStreamChange; }
  void SetBeforeStreamChange(TStreamChangeEvent AEvent) { FBeforeStreamChange = std::move(AEvent); }

 protected:
  virtual void DoAfterStreamChange();
  virtual void DoBeforeStreamChange();

 private:
  TStreamChangeEvent FAfterStreamChange;
  TStreamChangeEvent FBeforeStreamChange;
  bool FOwnsStream;
  TStream* FStream;
};

class TBufferedStream : public TStreamDecorator {
 public:
  TBufferedStream(TStream* AStream, bool AOwnsStream);
  // Owns the given stream.
  explicit TBufferedStream(std::unique_ptr<TStream> AStream);
  ~TBufferedStream() override;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return GetCalcedSize(); }
  void SetSize(int64_t NewSize) override;

  // Writes pending bytes back to the inner stream.
  virtual void Flush();

  // The loaded bytes from the position on, without moving it; none outside the window.
  std::string_view LoadedAhead() const {
    if (OutsideWindow(FBufferCurrentSize)) return {};
    const auto offset = static_cast<size_t>(FPosition - FBufferStart);
    return {reinterpret_cast<const char*>(FBuffer.data()) + offset, static_cast<size_t>(FBufferCurrentSize) - offset};
  }
  // The position when it lies in the window, else -1.
  int64_t LoadedPosition() const { return OutsideWindow(FBufferCurrentSize) ? -1 : FPosition; }
  // Moves on by the count as Seek would when the loaded bytes hold it; false and unmoved otherwise.
  bool SkipLoaded(size_t count) {
    if (OutsideWindow(FBufferCurrentSize) || count > LoadedAhead().size()) return false;
    FPosition += static_cast<int64_t>(count);
    return true;
  }
  // As Read of one byte, without a virtual call inside the window.
  bool ReadByte(uint8_t& byte) {
    if (OutsideWindow(FBufferCurrentSize)) return Read(&byte, 1) == 1;
    byte = FBuffer[static_cast<size_t>(FPosition++ - FBufferStart)];
    return true;
  }

  int32_t GetBufferSize() const { return FBufferSize; }
  // Takes effect at the next buffer load; values below 1 are ignored.
  void SetBufferSize(int32_t ASize);

 protected:
  void DoAfterStreamChange() override;
  void DoBeforeStreamChange() override;
  virtual int64_t GetCalcedSize();
  virtual bool LoadBuffer();

 private:
  bool OutsideWindow(int64_t window_size) const {
    return FPosition < FBufferStart || FPosition >= FBufferStart + window_size;
  }

  std::vector<uint8_t> FBuffer;
  int32_t FBufferCurrentSize = 0;
  int32_t FBufferMaxModifiedPos = 0;
  int32_t FBufferSize = 32768;
  int64_t FBufferStart = 0;
  int64_t FPosition = 0;
  int64_t FStreamSize = 0;
};

}  // namespace vl
