#pragma once
// The PostScript scanner of Type 1 font programs: reads a byte stream line by line and cuts it into
// tokens by longest match; it can be resumed at the exact byte after the last character handed out.
#include <cstdint>
#include <string>
#include <vector>

#include "KV_Classes.h"

namespace vl {

enum TPLToken : int32_t {
  plTokenEnd = 0,
  plTokenComment = 1000,
  plTokenReal = 1001,
  plTokenString = 1002,
  plTokenLiteralName = 1003,
  plTokenName = 1004,
  plTokenArrayStart = 1005,
  plTokenArrayEnd = 1006,
  plTokenInteger = 1007,
  plTokenProcStart = 1008,
  plTokenProcEnd = 1009,
  plTokenRadix = 1010
};

class EPLScannerError : public Exception {
 public:
  using Exception::Exception;
};

class TPLScanner {
 public:
  static constexpr int32_t MatchStackSize = 1024;

  // Returns a TPLToken; the text stays in GetText() until the next call.
  int32_t yylex();
  const std::string& GetText() const { return FText; }
  void SetInput(TStream* stream);
  TStream* GetInput() const { return FInput; }
  void yySetInitialState();
  // Moves the stream to the first byte not handed out yet, skips one LF, CR or space, and resets.
  void yyRestartLine();
  // Reads up to count bytes from the stream's position into target, bypassing the buffer; returns how
  // many it read.
  int64_t get_binary_data(char* target, int64_t count);

 private:
  enum class TStartCondition { scNormal, scComment, scString };
  uint8_t get_char();
  void unget_char(uint8_t c);
  void ReadLine();
  void ReadMemoryLine(uint8_t& line_end);
  void ReadStreamLine(uint8_t& line_end);
  void CountMatchEntries(int32_t entries);
  bool InputAtEnd();
  int32_t ScanNormal(bool& token);
  size_t RegularRunEnd() const;
  void TakeRun(size_t end);
  int32_t ScanRegular(uint8_t first);
  int32_t ScanString();
  int32_t ScanComment();
  int32_t EndOfInput();

  TStream* FInput = nullptr;
  TMemoryStream* FMemory = nullptr;  // the input when it is one: its lines are found in place
  std::vector<uint8_t> FBuffer;  // the line and its end (0 at the input's end); holds a line of any length
  size_t FNext = 0;              // the first byte of FBuffer not handed out
  int64_t FLineLength = 0;
  int64_t FLineCount = 0;
  int64_t FColumn = 0;
  TStartCondition FStart = TStartCondition::scNormal;
  int32_t FNesting = 0;
  std::string FText;
  int32_t FMatchEntries = 0;
};

}  // namespace vl
