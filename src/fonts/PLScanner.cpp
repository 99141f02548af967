/*
 * Cuts a byte stream into tokens: yylex returns the kind and leaves the text in FText. ReadLine
 * moves one line at a time from the stream into FBuffer, and the Scan methods take it from there
 * by get_char or, for a whole run, TakeRun. The stream position is therefore ahead of the scan by
 * the unread rest of the line. To read raw bytes after a token, call yyRestartLine first, which
 * steps back using FColumn and FLineLength, then get_binary_data. A 0 from get_char stands for the
 * end of input.
 */
#include "PLScanner.h"

#include <algorithm>
#include <cstring>

namespace vl {

namespace {

bool PLScannerIsRegular(uint8_t c) {
  switch (c) {
    case 0: case 9: case 10: case 12: case 13: case 32:
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
      return false;
    default:
      return true;
  }
}

// The first CR or LF, or end. Binary data follow RD on the same line, so a line can be long; the search
// goes by windows so that a file of CR lines alone does not search all of it for LF at every line.
const char* PLScannerLineEnd(const char* begin, const char* end) {
  constexpr size_t kWindow = 256;
  for (const char* window = begin; window < end; window += kWindow) {
    const auto n = static_cast<size_t>(std::min<ptrdiff_t>(kWindow, end - window));
    const auto* lf = static_cast<const char*>(std::memchr(window, '\n', n));
    // CR is searched only in front of the LF found, so the earlier of the two wins: in "ab\rcd\n"
    // the LF is at 5 and the CR at 2 is returned.
    const auto* cr = static_cast<const char*>(std::memchr(window, '\r', lf != nullptr ? static_cast<size_t>(lf - window) : n));
    if (cr != nullptr) return cr;
    if (lf != nullptr) return lf;
  }
  return end;
}

bool PLScannerIsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from pos on; returns the position after them.
size_t PLScannerSkipDigits(const std::string& s, size_t pos) {
  while (pos < s.size() && PLScannerIsDigit(s[pos])) ++pos;
  return pos;
}

bool PLScannerIsInteger(const std::string& s) {
  const size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
  const size_t end = PLScannerSkipDigits(s, start);
  return end > start && end == s.size();
}

// Takes an optional minus, digits with an optional fraction, and an optional exponent. Digits
// before the point may be missing but not those after it: .5 and -1.5e-3 pass, 5. and 1e do not. A
// plain 5 passes too.
bool PLScannerIsReal(const std::string& s) {
  size_t pos = (!s.empty() && s[0] == '-') ? 1 : 0;
  const size_t int_end = PLScannerSkipDigits(s, pos);
  if (int_end < s.size() && s[int_end] == '.') {
    const size_t frac_end = PLScannerSkipDigits(s, int_end + 1);
    if (frac_end == int_end + 1) return false;
    pos = frac_end;
  } else {
    if (int_end == pos) return false;
    pos = int_end;
  }
  if (pos == s.size()) return true;
  if (s[pos] != 'e' && s[pos] != 'E') return false;
  ++pos;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
  const size_t exp_end = PLScannerSkipDigits(s, pos);
  return exp_end > pos && exp_end == s.size();
}

// Needs at least one decimal digit on both sides of '#' and takes no sign: 8#17 passes, 8# and #17
// do not.
bool PLScannerIsRadix(const std::string& s) {
  const size_t base_end = PLScannerSkipDigits(s, 0);
  if (base_end == 0 || base_end >= s.size() || s[base_end] != '#') return false;
  const size_t digits_end = PLScannerSkipDigits(s, base_end + 1);
  return digits_end > base_end + 1 && digits_end == s.size();
}

}  // namespace

// Null is accepted and reads as an input at its end. FMemory points to the same object as FInput,
// so the two must change together. Buffered bytes stay; yySetInitialState drops them.
void TPLScanner::SetInput(TStream* stream) {
  FInput = stream;
  FMemory = dynamic_cast<TMemoryStream*>(stream);
}

bool TPLScanner::InputAtEnd() {
  if (FMemory != nullptr) return FMemory->GetPosition() >= static_cast<int64_t>(FMemory->Data().size());
  return FInput == nullptr || FInput->GetPosition() >= FInput->GetSize();
}

void TPLScanner::ReadMemoryLine(uint8_t& line_end) {
  const std::string& data = FMemory->Data();
  const auto start = static_cast<size_t>(std::min<int64_t>(FMemory->GetPosition(), static_cast<int64_t>(data.size())));
  const char* begin = data.data() + start;
  const char* end = data.data() + data.size();
  const char* stop = PLScannerLineEnd(begin, end);
  FBuffer.assign(reinterpret_cast<const uint8_t*>(begin), reinterpret_cast<const uint8_t*>(stop));
  if (stop != end) {
    line_end = static_cast<uint8_t>(*stop);
    ++stop;
  }
  FMemory->SetPosition(stop - data.data());
}

void TPLScanner::ReadStreamLine(uint8_t& line_end) {
  char chunk[256];  // lines are short: a larger read is copied and given back for every line
  for (;;) {
    const int64_t got = FInput->Read(chunk, sizeof chunk);
    if (got <= 0) break;
    const char* begin = chunk;
    const char* end = chunk + got;
    const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
    FBuffer.insert(FBuffer.end(), reinterpret_cast<const uint8_t*>(begin), reinterpret_cast<const uint8_t*>(stop));
    if (stop != end) {
      line_end = static_cast<uint8_t>(*stop);
      // Gives back what was read past the line end: with 10 bytes read and the line end at index
      // 3, it goes back 6, to the byte at index 4.
      FInput->Seek(-(end - stop - 1), TSeekOrigin::soCurrent);
      break;
    }
  }
}

void TPLScanner::ReadLine() {
  FBuffer.clear();
  FNext = 0;
  uint8_t line_end = 0;
  if (FMemory != nullptr)
    ReadMemoryLine(line_end);
  else
    ReadStreamLine(line_end);
  // Taken before the end mark is added, so the length never counts it; yyRestartLine relies on
  // that.
  FLineLength = static_cast<int64_t>(FBuffer.size());
  // The last line gets 0 even if a CR or LF closed it. Either way the buffer ends in a byte that
  // is not regular, which stops RegularRunEnd.
  if (InputAtEnd()) line_end = 0;
  FBuffer.push_back(line_end);
}

uint8_t TPLScanner::get_char() {
  if (FNext >= FBuffer.size()) {
    ++FLineCount;
    FColumn = 1;
    FLineLength = 0;
    FBuffer.clear();
    FNext = 0;
    if (InputAtEnd()) return 0;
    ReadLine();
  }
  ++FColumn;
  return FBuffer[FNext++];
}

void TPLScanner::unget_char(uint8_t c) {
  // FNext is 0 here when get_char found no more input and emptied the buffer; the 0 it returned is
  // then put in as the only byte, to be read again.
  if (FNext > 0)
    FBuffer[--FNext] = c;
  else
    FBuffer.insert(FBuffer.begin(), c);
  --FColumn;
}

// The count covers one match, as yylex clears it before each: 1024 entries pass, 1025 throw.
void TPLScanner::CountMatchEntries(int32_t entries) {
  FMatchEntries += entries;
  if (FMatchEntries > MatchStackSize) throw EPLScannerError(u"match stack overflow");
}

// Drops buffered bytes without moving the stream back for them, so yyRestartLine sets the position
// before it calls this.
void TPLScanner::yySetInitialState() {
  FBuffer.clear();
  FNext = 0;
  FText.clear();
  FMatchEntries = 0;
  FStart = TStartCondition::scNormal;
  FNesting = 0;
}

void TPLScanner::yyRestartLine() {
  if (FInput != nullptr) {
    const int64_t position = FInput->GetPosition();
    const int64_t size = FInput->GetSize();
    // FColumn is one more than the bytes handed out of the line. For "eexec" and LF starting at S,
    // with five handed out, the position is S+6 and FColumn 6, so the target is S+6+6-5-2 = S+5,
    // the LF. A last line without a line end has one byte less to go back over.
    const int64_t target =
        position >= size ? position + FColumn - FLineLength - 1 : position + FColumn - FLineLength - 2;
    FInput->SetPosition(std::clamp<int64_t>(target, 0, size));
    uint8_t c = 0;
    if (FInput->Read(&c, 1) == 1 && c != 10 && c != 13 && c != 32) FInput->Seek(-1, TSeekOrigin::soCurrent);
  }
  yySetInitialState();
}

int64_t TPLScanner::get_binary_data(char* target, int64_t count) {
  if (count <= 0 || FInput == nullptr) return 0;
  const int64_t available = std::min(count, FInput->GetSize() - FInput->GetPosition());
  return available > 0 ? FInput->Read(target, available) : 0;
}

int32_t TPLScanner::EndOfInput() {
  yySetInitialState();
  return plTokenEnd;
}

// ScanNormal finishes a string or comment within its own call, so the other two states are entered
// here only after an exception broke off such a token; FText then still holds the part already
// read.
int32_t TPLScanner::yylex() {
  for (;;) {
    FMatchEntries = 0;
    bool token = false;
    int32_t result = plTokenEnd;
    switch (FStart) {
      case TStartCondition::scNormal: result = ScanNormal(token); break;
      case TStartCondition::scString: result = ScanString(); token = true; break;
      case TStartCondition::scComment: result = ScanComment(); token = true; break;
    }
    if (token) return result;
  }
}

// One match of the normal state; token tells whether a token (or the end) was found.
int32_t TPLScanner::ScanNormal(bool& token) {
  FText.clear();
  const uint8_t c = get_char();
  token = true;
  switch (c) {
    // CR and LF arrive as two buffered lines, so the byte after a CR is looked at, and put back
    // unless it is the LF of the pair.
    case 13: {
      const uint8_t next = get_char();
      if (next != 10) unget_char(next);
    }
      [[fallthrough]];
    case 0: case 9: case 10: case 32:
      // InputAtEnd is already true while the last line is being scanned, hence the length test. If
      // that line is "ab c", the space comes with length 4 and scanning goes on to c; when the
      // buffer runs out, get_char sets the length to 0 and the end is reported.
      if (FLineLength <= 1 && InputAtEnd()) return plTokenEnd;
      token = false;
      return plTokenEnd;
    case '[': FText = "["; return plTokenArrayStart;
    case ']': FText = "]"; return plTokenArrayEnd;
    case '{': FText = "{"; return plTokenProcStart;
    case '}': FText = "}"; return plTokenProcEnd;
    case '(':
      FStart = TStartCondition::scString;
      FNesting = 1;
      FText = "(";
      return ScanString();
    // Neither '%' nor a '!' right after it gets into the comment's text.
    case '%': {
      const uint8_t next = get_char();
      if (next != '!') unget_char(next);
      FStart = TStartCondition::scComment;
      FText.clear();
      return ScanComment();
    }
    case '/': {
      const size_t end = RegularRunEnd();
      // Counted before TakeRun, so on overflow the run stays unread in the buffer.
      CountMatchEntries(static_cast<int32_t>(end - FNext));
      FText = "/";
      TakeRun(end);
      return plTokenLiteralName;
    }
    // Besides regular characters, form feed, ')', '<' and '>' arrive here, so <1A> yields just the
    // name 1A.
    default:
      if (PLScannerIsRegular(c)) return ScanRegular(c);
      token = false;  // matches no rule: discarded
      return plTokenEnd;
  }
}

// A character just handed out was in the buffer, and the buffer ends in a line end or 0: the run of
// regular characters after it lies within the buffer.
size_t TPLScanner::RegularRunEnd() const {
  size_t end = FNext;
  while (PLScannerIsRegular(FBuffer[end])) ++end;
  return end;
}

void TPLScanner::TakeRun(size_t end) {
  FText.append(reinterpret_cast<const char*>(FBuffer.data()) + FNext, end - FNext);
  // FColumn must advance with FNext, as in get_char, or yyRestartLine would compute a wrong
  // position.
  FColumn += static_cast<int64_t>(end - FNext);
  FNext = end;
}

int32_t TPLScanner::ScanRegular(uint8_t first) {
  const size_t end = RegularRunEnd();
  int32_t entries = 0;
  // A digit costs three entries and the first character none: 341 digits after it make 1023 and
  // pass, 342 make 1026 and throw.
  for (size_t i = FNext; i < end; ++i) entries += FBuffer[i] >= '0' && FBuffer[i] <= '9' ? 3 : 1;
  CountMatchEntries(entries);
  FText.assign(1, static_cast<char>(first));
  TakeRun(end);
  // The order matters: PLScannerIsReal accepts 5 as well, so integers must be tested first. What
  // fits no number form, such as a lone minus, is a name.
  if (PLScannerIsInteger(FText)) return plTokenInteger;
  if (PLScannerIsReal(FText)) return plTokenReal;
  if (PLScannerIsRadix(FText)) return plTokenRadix;
  return plTokenName;
}

// The text keeps the outer parentheses and the backslashes. In (a(b)c) the nesting goes 1, 2, 1,
// 0, and the token ends at 0. Strings add no match entries, so their length is not limited here.
int32_t TPLScanner::ScanString() {
  for (;;) {
    const uint8_t c = get_char();
    if (c == 0) return EndOfInput();
    FText.push_back(static_cast<char>(c));
    if (c == '\\') {
      // The byte after a backslash is taken unseen, so \( and \) leave the nesting alone.
      const uint8_t escaped = get_char();
      if (escaped == 0) return EndOfInput();
      FText.push_back(static_cast<char>(escaped));
    } else if (c == '(') {
      ++FNesting;
    } else if (c == ')' && --FNesting == 0) {
      FStart = TStartCondition::scNormal;
      return plTokenString;
    }
  }
}

int32_t TPLScanner::ScanComment() {
  for (;;) {
    const uint8_t c = get_char();
    if (c == 0) return EndOfInput();
    FText.push_back(static_cast<char>(c));
    if (c == 13) {
      const uint8_t next = get_char();
      if (next == 10) FText.push_back('\n');
      else unget_char(next);
    }
    // The line end is part of the text, both bytes for CR LF. A form feed closes a comment too;
    // input that ends first gives plTokenEnd, and the partial text is dropped.
    if (c == 10 || c == 12 || c == 13) {
      FStart = TStartCondition::scNormal;
      return plTokenComment;
    }
    CountMatchEntries(1);
  }
}

}  // namespace vl
